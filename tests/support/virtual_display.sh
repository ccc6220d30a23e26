# Sourced by the tests that run the program in a real window: a work folder
# and a virtual X display of the test's own (suites of several checkouts run
# at once), both gone when the test ends, and the program (player_pid) with
# them. Needs the programs it is given to exist, else the test is skipped.
# Usage: . virtual_display.sh PROGRAM...; then DISPLAY and $work are set.
for program in Xvfb xdotool "$@"; do
  command -v "$program" >/dev/null || { echo "skipped: $program is not installed"; exit 77; }
done

. "$(dirname "${BASH_SOURCE[0]}")/sanitized.sh"

work=$(mktemp -d)
xvfb_pid="" player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display itself; one that loses a race for it with another
# server starting at the same moment dies after naming it, so ask the named
# display to answer before using it, and try again otherwise.
start_display() {
  : >"$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || return 1
  local number
  number=$(head -1 "$work/display")
  export DISPLAY=":$number"
  for _ in $(seq 20); do
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    # The display must be this server's: another's answers too, and goes
    # away with its own test.
    if xdotool getdisplaygeometry >/dev/null 2>&1; then
      ss -xlpn 2>/dev/null | grep -F "/tmp/.X11-unix/X$number " | grep -q "pid=$xvfb_pid," && return 0
      return 1
    fi
    sleep 0.05
  done
  return 1
}
for attempt in 1 2 3 4 5; do
  start_display && break
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  [ "$attempt" = 5 ] && fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
done
unset WAYLAND_DISPLAY
# The control is found through a registry of the test's own, never the user's.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"

# Starts "$@" (the player) as player_pid, its output in $work/varnel.log, and
# waits for its window titled "Varnel - NAME": sets window, X and Y (the
# client area's origin). Sanitizer builds start slowly, hence a minute.
start_player_window() {
  local name=$1
  shift
  "$@" >"$work/varnel.log" 2>&1 &
  player_pid=$!
  window=""
  for _ in $(seq 1200); do
    window=$(xdotool search --name "^Varnel - $name\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
    sleep 0.05
  done
  [ -n "$window" ] || fail "no window titled with the recording's name"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
