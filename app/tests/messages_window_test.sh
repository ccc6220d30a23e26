#!/usr/bin/env bash
# What the program tells a person who starts it: without a display it says so
# and ends with status 2 (no abort); --help names the examiner's keys; a file
# given that is no recording is named with the system's reason in a message
# box over the window, on standard error too, and nothing of the toolkit's own
# set-up (its runtime folder) is shown.
# Usage: messages_window_test.sh VARNEL VARNEL_TOOL
set -euo pipefail
varnel=$1 tool=$2
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool import
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"
limit=10
sanitized "$varnel" && limit=120

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$varnel" >"$work/nodisplay.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "without a display: status $status, not 2: $(cat "$work/nodisplay.log")"
grep -q "^varnel: no display" "$work/nodisplay.log" || fail "without a display nothing says so: $(cat "$work/nodisplay.log")"
[ "$(wc -l <"$work/nodisplay.log")" = 1 ] || fail "without a display, more than one line: $(cat "$work/nodisplay.log")"

"$varnel" --help >"$work/help.txt"
for key in Ctrl+G Ctrl+T Ctrl+I Ctrl+S Ctrl+Shift+S Ctrl+R; do
  grep -q "$key" "$work/help.txt" || fail "--help does not name $key"
done

mkdir "$work/folder"
env -u XDG_RUNTIME_DIR "$varnel" "$work/folder" >"$work/varnel.log" 2>&1 &
player_pid=$!
boxes() { xdotool search --onlyvisible --name '^Varnel$' 2>/dev/null | wc -l; }
deadline=$(( $(date +%s) + limit ))
until [ "$(boxes)" -ge 2 ]; do
  kill -0 "$player_pid" 2>/dev/null || fail "varnel ended: $(cat "$work/varnel.log")"
  [ "$(date +%s)" -lt "$deadline" ] || fail "no message box over the window: $(cat "$work/varnel.log")"
  sleep 0.2
done
# For the person looking at the test's screenshots.
import -window root "$work/message.png"
[ -n "${VARNEL_SHOTS:-}" ] && cp "$work/message.png" "$VARNEL_SHOTS/message-box.png"
grep -q "$work/folder: cannot be opened: Is a directory" "$work/varnel.log" ||
  fail "standard error does not give the reason: $(cat "$work/varnel.log")"
! grep -q XDG_RUNTIME_DIR "$work/varnel.log" || fail "the toolkit's runtime-folder warning is shown"
kill "$player_pid"
wait "$player_pid" 2>/dev/null || true
player_pid=""
echo "ok"
