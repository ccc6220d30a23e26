#!/usr/bin/env bash
# The player on a Wayland desktop: a headless compositor of the test's own,
# the program started on a recording through Qt's Wayland platform, its first
# picture shown in its window, and the program ended by itself with status 0.
# Skipped (77) without weston or Qt's Wayland platform.
# Usage: wayland_test.sh VARNEL VARNEL_TOOL
set -euo pipefail
varnel=$1 tool=$2
command -v weston >/dev/null || { echo "skipped: weston is not installed"; exit 77; }
plugins=$(qtpaths6 -query QT_INSTALL_PLUGINS 2>/dev/null || true)
ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 || { echo "skipped: Qt's Wayland platform is not installed"; exit 77; }

work=$(mktemp -d)
chmod 700 "$work"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../../tests/support/sanitized.sh"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"
# Mesa's driver is unloaded before the leak check: only a full stack, taken
# at the allocation, still names the library that kept the memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

"$tool" sample --out "$work/REC.ajp" --cameras 4 --type 4 --seconds 10 --fps 8 --seed 5 >/dev/null

export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config"
unset DISPLAY
weston --backend=headless-backend.so --socket=varnel-test --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/varnel-test" ] && break; sleep 0.05; done
[ -S "$work/varnel-test" ] || fail "weston did not start: $(tail -3 "$work/weston.log")"

limit=20
sanitized "$varnel" && limit=240
status=0
WAYLAND_DISPLAY=varnel-test QT_QPA_PLATFORM=wayland timeout "$limit" "$varnel" --report-first-picture "$work/REC.ajp" \
  >"$work/out.log" 2>"$work/err.log" || status=$?
[ "$status" = 0 ] || fail "varnel ended with status $status: $(tail -5 "$work/err.log")"
grep -q '^first-picture ' "$work/out.log" || fail "no first picture: $(tail -5 "$work/err.log")"
echo "ok: the first picture shown in a Wayland window"
