#!/usr/bin/env bash
# Runs a suite of the real view (the random sequences of clicks and keys,
# player_random_tests; the zoom and full screen, player_zoom_tests) in a real
# X window on a virtual display, under a window manager where one is
# installed (focus and activation as a desktop gives them).
# Usage: random_window_test.sh PLAYER_RANDOM_TESTS [gtest options]
set -euo pipefail
binary=$1
shift
. "$(dirname "$0")/../../tests/support/virtual_display.sh"
# Under LeakSanitizer: what the desktop's libraries keep is theirs.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/../../app/tests/lsan.supp"
wm_pid=""
if command -v openbox >/dev/null; then
  openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
else
  echo "note: no window manager (openbox) installed; running on the bare X server"
fi
platform=xcb
if case "$(ldd "$binary")" in *libtsan*) true ;; *) false ;; esac; then
  # ThreadSanitizer runs many times slower, and slower still for the reports
  # it finds (and is told to drop) inside the X libraries: the shortest kept
  # seed only, in offscreen windows, unless asked for more.
  : "${VARNEL_RANDOM_SECONDS:=0}" "${VARNEL_RANDOM_KEPT:=1}"
  export VARNEL_RANDOM_SECONDS VARNEL_RANDOM_KEPT
  platform=offscreen
fi
status=0
QT_QPA_PLATFORM=$platform "$binary" "$@" || status=$?
[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
exit "$status"
