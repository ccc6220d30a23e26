#!/usr/bin/env bash
# The control's property page through the real program on a virtual X
# display: a right click on the player offers "Properties…", which opens the
# "General" page; the sAutoPlay typed there reaches the control with Apply.
# Usage: properties_window_test.sh VARNEL VARNEL_TOOL
set -euo pipefail
varnel=$1 tool=$2
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/../../app/tests/lsan.supp"
export VARNEL_DEBUG=1

"$tool" sample --out "$work/REC.ajp" --cameras 4 --seconds 4 --seed 2 >/dev/null
start_player_window REC.ajp "$varnel" "$work/REC.ajp"

find_window() {
  local found=""
  for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && break
    sleep 0.05
  done
  echo "$found"
}

# The first (only) entry of the menu at the pointer; a slow (sanitized)
# program may show its menu after the keys came, so a person tries again.
page=""
for _ in 1 2 3 4 5; do
  xdotool mousemove $((X + 300)) $((Y + 150)) click 3
  sleep 0.5
  xdotool key Down Return
  page=$(find_window '^General$')
  [ -n "$page" ] && break
  xdotool key Escape
done
[ -n "$page" ] || fail "Properties… opened no page: $(cat "$work/varnel.log")"
eval "$(xdotool getwindowgeometry --shell "$page" | sed 's/^/PAGE_/')"
# The sAutoPlay line, then Apply below the page (its layout: the line at
# (80, 8), 24 high; Apply 80 wide at the bottom right, 26 high). Keys typed
# before the line has the keyboard are lost, as they would be for a person,
# who types again.
applied() { grep -q 'sAutoPlay set to "AUTO"' "$work/varnel.log"; }
for _ in 1 2 3 4 5; do
  xdotool mousemove $((PAGE_X + 120)) $((PAGE_Y + 20)) click 1
  xdotool key ctrl+a type AUTO
  xdotool mousemove $((PAGE_X + PAGE_WIDTH - 48)) $((PAGE_Y + PAGE_HEIGHT - 17)) click 1
  for _ in $(seq 100); do
    applied && break
    sleep 0.05
  done
  applied && break
done
applied || fail "Apply did not reach the control: $(cat "$work/varnel.log")"
kill "$player_pid"
wait "$player_pid" 2>/dev/null || true
player_pid=""
echo "ok: Properties… showed the page and its sAutoPlay reached the control"
