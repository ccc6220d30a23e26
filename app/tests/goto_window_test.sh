#!/usr/bin/env bash
# Going to a time in a real window on a virtual X display: Ctrl+G, the time
# typed into the dialog, Return. The display must come to show the picture of
# that second (its time overlay included): the pixels the tool renders for it,
# each time it is asked for, whatever was shown before.
# Usage: goto_window_test.sh VARNEL VARNEL_TOOL SKIN_DIR
set -euo pipefail
varnel=$1 tool=$2 skin=$3
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool import compare
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"

"$tool" sample --out "$work/REC.ajp" --cameras 4 --type 4 --seconds 30 --fps 4 --grouping 0 --parts 2 >/dev/null
start=$("$tool" info "$work/REC.ajp" | grep -o '"start": "[^"]*"' | head -1 | cut -d'"' -f4)
[ -n "$start" ] || fail "no start time from varnel-tool info"
at() { date -u -d "@$(( $(date -u -d "$start" +%s) + $1 ))" '+%H:%M:%S'; }  # a time alone: on the recording's first day
read -r dl dt dr db < <(awk '$1 == "rect" && $2 == 60 { print $3, $4, $5, $6 }' "$skin/skin.table")  # the display

first=$(at 5) second=$(at 20)
# The tool's pictures of both seconds, drawn meanwhile (an opening each: slow in sanitizer builds).
render() {
  "$tool" render "$work/REC.ajp" --at "${start%% *} $1" --layout 2 --records 1 --size "$((dr - dl))x$((db - dt))" \
    --out "$work/tool-$1.png" >/dev/null 2>&1
}
render "$first" & render_first=$!
render "$second" & render_second=$!

start_player_window REC.ajp "$varnel" "$work/REC.ajp"
limit=10
sanitized "$varnel" && limit=120

shot() { import -window root -crop "$((dr - dl))x$((db - dt))+$((X + dl))+$((Y + dt))" +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true)" = 0 ]; }
within_limit() {
  local deadline=$(( $(date +%s) + limit ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
    sleep 0.3
  done
}

# The opening's picture, once it is on screen and still.
steady() { shot "$work/a.png"; sleep 0.3; shot "$work/b.png"; same "$work/a.png" "$work/b.png" && ! same "$work/a.png" "$work/black.png"; }
convert -size "$((dr - dl))x$((db - dt))" xc:black "$work/black.png"
within_limit steady || fail "the opening's picture did not settle"
cp "$work/b.png" "$work/opening.png"

dialog=""
ask_dialog() {
  xdotool windowfocus --sync "$window" key ctrl+g 2>/dev/null || true
  dialog=$(xdotool search --onlyvisible --name '^Go to a time$' 2>/dev/null | head -1 || true)
  [ -n "$dialog" ]
}
dialog_gone() { [ -z "$(xdotool search --onlyvisible --name '^Go to a time$' 2>/dev/null || true)" ]; }
# The tool draws each second's picture (the same display renderer, the same
# four panes, one picture stepped onto): the display must come to show it in
# its pane, pixel for pixel.
wait "$render_first" || fail "varnel-tool render --at $first failed"
wait "$render_second" || fail "varnel-tool render --at $second failed"
! same "$work/tool-$first.png" "$work/tool-$second.png" || fail "the tool drew $first and $second alike"
! same "$work/tool-$first.png" "$work/opening.png" || fail "the opening already shows $first"
# The tool draws the one pane its step reaches; the player fills the other
# panes with their cameras' pictures before that time: the pane the tool drew
# (0..3, the one whose middle is not all one grey) is compared.
pane_w=$(( (dr - dl) / 2 )) pane_h=$(( (db - dt) / 2 ))
crop_pane() { convert "$1" -crop "${pane_w}x${pane_h}+$(( $2 % 2 * pane_w ))+$(( $2 / 2 * pane_h ))" +repage "$3"; }
drawn_pane() {
  local k
  for k in 0 1 2 3; do
    [ "$(convert "$1" -crop "$(( pane_w / 2 ))x$(( pane_h / 2 ))+$(( k % 2 * pane_w + pane_w / 4 ))+$(( k / 2 * pane_h + pane_h / 4 ))" \
      +repage -format %k info:)" -gt 1 ] && { echo "$k"; return; }
  done
}
# Asks for a time and waits for the display to show the tool's picture of it.
go_to() {
  within_limit ask_dialog || fail "Ctrl+G showed no dialog"
  xdotool windowfocus --sync "$dialog" key ctrl+a type "$1"
  xdotool key Return
  within_limit dialog_gone || fail "the dialog stayed after Return for $1"
  wanted=$work/tool-$1.png
  pane=$(drawn_pane "$wanted")
  [ -n "$pane" ] || fail "the tool drew no pane for $1"
  crop_pane "$wanted" "$pane" "$work/wanted-pane.png"
  shows_it() { shot "$work/now.png"; crop_pane "$work/now.png" "$pane" "$work/now-pane.png"; same "$work/now-pane.png" "$work/wanted-pane.png"; }
  within_limit shows_it || fail "the display at $1 is not the tool's picture of $1"
}
go_to "$first"
go_to "$second"
go_to "$first"
echo "ok: $first and $second shown as asked"
