#!/usr/bin/env bash
# varnel FILE in the real program on a virtual X display gets the control as
# a container does: from the module the registry names (a copy of it moved
# elsewhere and registered there), with the program's --skin, --decode-workers
# and --play reaching that module's control; without a registration, and with
# one whose module is gone, the program's own copy plays, said only where it
# matters.
# Usage: registry_window_test.sh VARNEL VARNEL_TOOL MODULE SKIN_DIR
set -euo pipefail
varnel=$1 tool=$2 module=$3 skin=$4
. "$(dirname "$0")/../../tests/support/virtual_display.sh" xdotool import compare convert
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/../../app/tests/lsan.supp"
limit=20
sanitized "$varnel" && limit=240

"$tool" sample --out "$work/REC.ajp" --cameras 4 --type 1 --seconds 30 --fps 8 --seed 4 >/dev/null
rect() { awk -v id="$1" '$1 == "rect" && $2 == id { print $3, $4, $5 - $3, $6 - $4 }' "$skin/skin.table"; }
read -r dl dt dw dh < <(rect 60)  # the display
read -r el et ew eh < <(rect 4)   # EXIT
shot() { import -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage "$5"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
within_limit() {
  local deadline=$(( $(date +%s) + limit ))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
    sleep 0.5
  done
}
display_moves() {
  shot "$dl" "$dt" "$dw" "$dh" "$work/display-1.png"
  sleep 1
  shot "$dl" "$dt" "$dw" "$dh" "$work/display-2.png"
  changed=$(differing "$work/display-1.png" "$work/display-2.png")
  [ "${changed%.*}" -gt 1000 ]
}
# The host unloads the module it called, and what the module's libraries
# keep then has no name a leak report could be told to pass over.
module_host() { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$(dirname "$module")/varnel-module-host" "$@" >/dev/null; }
stop_player() {
  kill "$player_pid"
  wait "$player_pid" 2>/dev/null || true
  player_pid=""
}

# A skin whose EXIT is plain magenta: seen only where the skin reached the control.
cp -r "$skin" "$work/skin"
convert "$skin/exit.png" -fill '#FF00FF' -colorize 100 "$work/skin/exit.png"
convert -size "${ew}x${eh}" xc:'#FF00FF' "$work/magenta.png"

# The module moved elsewhere and registered there (its registration names the file it was loaded from).
mkdir -p "$work/elsewhere"
cp "$module" "$work/elsewhere/libvarnel.so"
copy=$(realpath "$work/elsewhere/libvarnel.so")
module_host "$copy" register || fail "the copy could not be registered"

VARNEL_DEBUG=1 start_player_window REC.ajp "$varnel" --skin "$work/skin" --decode-workers 3 --play "$work/REC.ajp"
grep -qF "$copy" "/proc/$player_pid/maps" || fail "the registered copy is not loaded: $(cat "$work/varnel.log")"
grep -qF "from $copy" "$work/varnel.log" || fail "the control's class did not come from the copy: $(cat "$work/varnel.log")"
grep -qF "player view of $copy: 3 decode workers" "$work/varnel.log" ||
  fail "the copy's control did not get --decode-workers: $(cat "$work/varnel.log")"
within_limit display_moves || fail "the registered control does not play ($changed pixels changed)"
exit_is_magenta() {
  shot "$el" "$et" "$ew" "$eh" "$work/exit.png"
  [ "$(differing "$work/exit.png" "$work/magenta.png")" -lt $((ew * eh / 4)) ]
}
within_limit exit_is_magenta || fail "--skin did not reach the control: EXIT differs from the skin's in $(differing "$work/exit.png" "$work/magenta.png") pixels"
stop_player
# Without the option, the copy's control reads the person's settings file itself.
mkdir -p "$XDG_CONFIG_HOME/varnel"
echo "decodeWorkers=5" >"$XDG_CONFIG_HOME/varnel/player.conf"
VARNEL_DEBUG=1 start_player_window REC.ajp "$varnel" "$work/REC.ajp"
grep -qF "player view of $copy: 5 decode workers" "$work/varnel.log" ||
  fail "the copy's control did not read decodeWorkers: $(cat "$work/varnel.log")"
stop_player

# Not registered: the program's own copy plays, and says so only on the debug output.
module_host "$copy" unregister || fail "the copy could not be unregistered"
start_player_window REC.ajp "$varnel" --play "$work/REC.ajp"
within_limit display_moves || fail "the program's own copy does not play"
grep -qF "$copy" "/proc/$player_pid/maps" && fail "the unregistered copy was loaded"
[ ! -s "$work/varnel.log" ] || fail "an unregistered control was said on standard error: $(cat "$work/varnel.log")"
stop_player

# Registered, but its module is gone: a broken installation is said, and the disc still plays.
module_host "$copy" register || fail "the copy could not be registered"
rm "$copy"
start_player_window REC.ajp "$varnel" --play "$work/REC.ajp"
within_limit display_moves || fail "the program's own copy does not play after a broken registration"
grep -q "the registered control cannot be loaded: .*libvarnel.so.*playing with the program's own copy" "$work/varnel.log" ||
  fail "the broken registration was not said: $(cat "$work/varnel.log")"
stop_player
echo "ok: the registered copy played with the program's choices; without it the program's own copy played"
