#!/usr/bin/env bash
# The player in a real window on a virtual X display, driven by a pointer:
# open a recording, press PLAY, see the pictures move and the PLAY light
# come on, press EXIT, and the program ends by itself with status 0.
# Usage: window_test.sh VARNEL VARNEL_TOOL SKIN_DIR
set -euo pipefail
varnel=$1 tool=$2 skin=$3
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool import compare
# Under LeakSanitizer: what the desktop's libraries keep is theirs.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"

"$tool" sample --out "$work/REC.ajp" --cameras 16 --type 4 --seconds 30 --fps 16 --seed 3 >/dev/null

# A skin rectangle as "left top width height".
rect() { awk -v id="$1" '$1 == "rect" && $2 == id { print $3, $4, $5 - $3, $6 - $4 }' "$skin/skin.table"; }
read -r dl dt dw dh < <(rect 60)  # the display
read -r pl pt pw ph < <(rect 9)   # PLAY
read -r il it iw ih < <(rect 45)  # the PLAY light
read -r el et ew eh < <(rect 4)   # EXIT
read -r tl tt tw th < <(rect 38)  # the slider's track

start_player_window REC.ajp "$varnel" "$work/REC.ajp"
# Sanitizer builds run many times slower: every wait below is for a condition,
# with a limit to match.
limit=10
sanitized "$varnel" && limit=120

shot() { import -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage "$5"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
# Polls "$@" every half second until it succeeds or the limit has passed.
within_limit() {
  local deadline=$(( $(date +%s) + limit ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
    sleep 0.5
  done
}

# The light shows its checked face (the disabled state, the fourth of the strip).
convert "$skin/light_play_on.png" -crop "${iw}x${ih}+$((3 * iw))+0" +repage "$work/light-checked.png"
convert "$skin/light_play.png" -crop "${iw}x${ih}+$((3 * iw))+0" +repage "$work/light-unchecked.png"
# PLAY is taken once the opening has enabled it; a press while playing changes nothing.
press_play_and_see_the_light() {
  xdotool mousemove $((X + pl + pw / 2)) $((Y + pt + ph / 2)) click 1
  sleep 0.2
  shot "$il" "$it" "$iw" "$ih" "$work/light.png"
  [ "$(differing "$work/light.png" "$work/light-checked.png")" = 0 ]
}
within_limit press_play_and_see_the_light || fail "the PLAY light is not on"
[ "$(differing "$work/light.png" "$work/light-unchecked.png")" != 0 ] || fail "the PLAY light looks off"

display_moves() {
  shot "$dl" "$dt" "$dw" "$dh" "$work/display-1.png"
  sleep 1
  shot "$dl" "$dt" "$dw" "$dh" "$work/display-2.png"
  changed=$(differing "$work/display-1.png" "$work/display-2.png")
  [ "${changed%.*}" -gt 1000 ]
}
within_limit display_moves || fail "the display did not change while playing ($changed pixels)"

# The thumb dragged with the real pointer, released beyond the window's edge:
# it follows the pointer to the track's end, and the window keeps going.
shot $((tl + tw - 30)) "$tt" 30 "$th" "$work/track-end-1.png"
xdotool mousemove $((X + tl + tw / 2)) $((Y + tt + th / 2)) mousedown 1
for dx in 100 200 300 400 500 600 700 800; do
  xdotool mousemove $((X + tl + tw / 2 + dx)) $((Y + tt + th / 2)); sleep 0.05
done
xdotool mouseup 1
thumb_at_the_end() {
  shot $((tl + tw - 30)) "$tt" 30 "$th" "$work/track-end-2.png"
  [ "$(differing "$work/track-end-1.png" "$work/track-end-2.png")" != 0 ]
}
within_limit thumb_at_the_end || fail "the thumb did not reach the track's end"
kill -0 "$player_pid" 2>/dev/null || fail "varnel ended during the drag"

start=$(date +%s%N)
xdotool mousemove $((X + el + ew / 2)) $((Y + et + eh / 2)) click 1
status=""
exit_steps=100  # 5 s
[ "$limit" -gt 10 ] && exit_steps=$((limit * 20))
for _ in $(seq "$exit_steps"); do
  if ! kill -0 "$player_pid" 2>/dev/null; then
    wait "$player_pid" && status=0 || status=$?
    break
  fi
  sleep 0.05
done
player_pid=""
[ -n "$status" ] || fail "varnel still runs $((exit_steps / 20)) s after EXIT"
[ "$status" = 0 ] || { cat "$work/varnel.log"; fail "varnel ended with status $status"; }
echo "ok: EXIT ended the program in $(( ($(date +%s%N) - start) / 1000000 )) ms"
