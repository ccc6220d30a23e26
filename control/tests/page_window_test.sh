#!/usr/bin/env bash
# A backup disc's page in the real program on a virtual X display: varnel
# PAGE.html with a drive table that mounts the disc's folder as optical
# media opens the small browser, the control empties its title and plays
# the disc, and a click on EXIT ends the program with status 0.
# Usage: page_window_test.sh VARNEL VARNEL_TOOL SKIN_DIR
set -euo pipefail
varnel=$1 tool=$2 skin=$3
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool
export XDG_DATA_HOME="$work/data"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/../../app/tests/lsan.supp"

disc="$work/disc"
mkdir -p "$disc"
"$tool" sample --out "$disc/A.AJP" --cameras 4 --type 1 --seconds 20 --fps 8 --seed 5 >/dev/null
"$tool" sample --out "$disc/B.AJP" --cameras 4 --type 1 --seconds 20 --fps 8 --seed 6 >/dev/null
classid=29D7995E-0E07-4502-9B29-4D6141C777A3
cat >"$disc/INDEX.HTM" <<PAGE
<html><head><title>Backup</title></head><body>
<object classid="clsid:$classid"><param name="sAutoPlay" value="AUTO"></object>
</body></html>
PAGE
echo "36 35 11:0 / $disc ro - iso9660 /dev/sr0 ro" >"$work/mountinfo"

"$varnel" --drive-table "$work/mountinfo" "$disc/INDEX.HTM" >"$work/varnel.log" 2>&1 &
player_pid=$!
window=""
for _ in $(seq 1200); do  # sanitizer builds start slowly
  window=$(xdotool search --pid "$player_pid" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
  sleep 0.05
done
[ -n "$window" ] || fail "no browser window"
# The desktop shows an empty title as the program's name.
title=""
for _ in $(seq 200); do
  title=$(xdotool getwindowname "$window")
  [ -z "$title" ] || [ "$title" = varnel ] && break
  sleep 0.05
done
[ -z "$title" ] || [ "$title" = varnel ] || fail "the browser's title is '$title', not empty"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y of the client area
sleep 0.5  # the opening's first pictures

# EXIT at its skin rectangle; the control sits at the page's margin, the bars hidden.
read -r el et ew eh < <(awk '$1 == "rect" && $2 == 4 { print $3, $4, $5 - $3, $6 - $4 }' "$skin/skin.table")
margin=8
xdotool mousemove $((X + margin + el + ew / 2)) $((Y + margin + et + eh / 2)) click 1
for _ in $(seq 200); do
  kill -0 "$player_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$player_pid" 2>/dev/null; then fail "EXIT did not close the browser"; fi
status=0
wait "$player_pid" || status=$?
player_pid=""
[ "$status" -eq 0 ] || fail "varnel ended with status $status: $(cat "$work/varnel.log")"
echo "ok: the page played in a browser without a title and EXIT closed it"
