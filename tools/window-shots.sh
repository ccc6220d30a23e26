#!/usr/bin/env bash
# Screenshots of the player's window on a virtual X display: a recording
# playing, shown in one, four, nine and sixteen panes (the keys 1, 4, 9 and
# 0, as a person would press them), each saved as a PNG.
# Usage: tools/window-shots.sh VARNEL RECORDING OUT_DIR
set -euo pipefail
varnel=$(realpath "$1") recording=$(realpath "$2") out=$3
mkdir -p "$out"
out=$(realpath "$out")
. "$(dirname "$0")/../tests/support/virtual_display.sh" xdotool import

name=$(basename "$recording")
start_player_window "$name" "$varnel" "$recording"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"; }

sleep 1
# Playing: a new division starts with clear panes, which the pictures that come fill.
xdotool key --window "$window" space
sleep 2
for panes in 1:1 4:4 9:9 16:0; do
  xdotool key --window "$window" "${panes#*:}"
  sleep 2
  shot "$out/panes-${panes%:*}.png"
  echo "$out/panes-${panes%:*}.png"
done
kill "$player_pid"
wait "$player_pid" 2>/dev/null || true
player_pid=""
