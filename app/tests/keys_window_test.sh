#!/usr/bin/env bash
# The panel's keys in a real window under a window manager, pressed on the
# real keyboard: after a click on "Audio ON" (on, then off again), space is
# still Play (the check box must not keep the keyboard and toggle instead).
# Usage: keys_window_test.sh VARNEL VARNEL_TOOL SKIN_DIR
set -euo pipefail
varnel=$1 tool=$2 skin=$3
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool import compare openbox
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"
openbox >"$work/wm.log" 2>&1 &
wm_pid=$!

"$tool" sample --out "$work/REC.ajp" --cameras 16 --type 4 --seconds 30 --fps 16 --audio --seed 3 >/dev/null
rect() { awk -v id="$1" '$1 == "rect" && $2 == id { print $3, $4, $5 - $3, $6 - $4 }' "$skin/skin.table"; }
read -r il it iw ih < <(rect 45)   # the PLAY light
read -r al at aw ah < <(rect 519)  # "Audio ON"

start_player_window REC.ajp "$varnel" "$work/REC.ajp"
limit=10
sanitized "$varnel" && limit=120
# The client area's origin on the screen, whatever frame the manager drew.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r X Y < <(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
within_limit() {
  local deadline=$(( $(date +%s) + limit ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
    sleep 0.3
  done
}
shot() { import -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage "$5"; }
convert "$skin/light_play_on.png" -crop "${iw}x${ih}+$((3 * iw))+0" +repage "$work/light-checked.png"
light_on() { shot "$il" "$it" "$iw" "$ih" "$work/light.png"; [ "$(compare -metric AE "$work/light.png" "$work/light-checked.png" null: 2>&1 | cut -d' ' -f1 || true)" = 0 ]; }

xdotool windowactivate --sync "$window" 2>/dev/null || true
# "Audio ON" takes a click once the opening has enabled it: on, then off.
audio_clicked() {
  shot "$al" "$at" "$aw" "$ah" "$work/audio-off.png"
  xdotool mousemove $((X + al + 8)) $((Y + at + ah / 2)) click 1
  sleep 0.3
  shot "$al" "$at" "$aw" "$ah" "$work/audio-on.png"
  # The click reached the check box (its face changed), so that it may have kept the keyboard.
  [ "$(compare -metric AE "$work/audio-off.png" "$work/audio-on.png" null: 2>&1 | cut -d' ' -f1 || true)" != 0 ] || return 1
  xdotool mousemove $((X + al + 8)) $((Y + at + ah / 2)) click 1
  sleep 0.3
  xdotool key space
  sleep 0.3
  light_on
}
within_limit audio_clicked || fail "space after a click on Audio ON did not play"
echo "ok: space plays after a click on Audio ON"
kill "$wm_pid" 2>/dev/null || true
