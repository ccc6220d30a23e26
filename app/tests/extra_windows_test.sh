#!/usr/bin/env bash
# The player's extra windows in a real window on a virtual X display of 900
# rows, the player near its top: the timeline (Ctrl+T) and the recording
# information (Ctrl+I, also when asked for twice at once) open whole on the
# screen; Escape closes the information.
# Under a window manager when one is installed (focus and frames as a desktop gives them).
# Usage: extra_windows_test.sh VARNEL VARNEL_TOOL
set -euo pipefail
varnel=$1 tool=$2
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool import
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"
limit=20
sanitized "$varnel" && limit=180
wm_pid=""
if command -v openbox >/dev/null; then
  openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null || true; cleanup' EXIT
fi

"$tool" sample --out "$work/REC.ajp" --cameras 4 --type 4 --seconds 20 --fps 8 >/dev/null
start_player_window REC.ajp "$varnel" "$work/REC.ajp"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
wait_for_window() {
  local deadline=$(( $(date +%s) + limit )) found=""
  until found=$(find_window "$1"); [ -n "$found" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
    xdotool windowfocus --sync "$window" key "$2" 2>/dev/null || true
    sleep 0.5
  done
  echo "$found"
}
is_whole() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  where="${X},${Y} ${WIDTH}x${HEIGHT}"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && [ $((Y + HEIGHT)) -le "$screen_h" ]
}
# A window is placed again as its rows arrive and the window manager frames
# it: it must come to rest whole on the screen.
whole_on_screen() {
  local deadline=$(( $(date +%s) + limit )) where="" before=""
  until is_whole "$1" && [ "$where" = "$before" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$2 at $where is not whole on the ${screen_w}x${screen_h} screen"
    before=$where
    sleep 0.5
  done
}

timeline=$(wait_for_window '^Timeline$' ctrl+t) || fail "Ctrl+T shows no timeline"
whole_on_screen "$timeline" "the timeline"
import -window root "$work/timeline.png"

# Twice at once, as a loaded machine takes a key pressed again while the
# window is slow to come: the second showing comes before the window manager
# has framed the window.
xdotool windowfocus --sync "$window" key --delay 0 ctrl+i ctrl+i 2>/dev/null || true
information=$(wait_for_window '^Recording information$' ctrl+i) || fail "Ctrl+I shows no recording information"
whole_on_screen "$information" "the recording information"
import -window root "$work/information.png"
if [ -n "${VARNEL_SHOTS:-}" ]; then cp "$work/timeline.png" "$work/information.png" "$VARNEL_SHOTS/"; fi

xdotool windowactivate --sync "$information" 2>/dev/null || xdotool windowfocus --sync "$information"
xdotool key --window "$information" Escape
deadline=$(( $(date +%s) + limit ))
while [ -n "$(find_window '^Recording information$')" ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "Escape did not close the recording information"
  sleep 0.2
done
echo "ok"
