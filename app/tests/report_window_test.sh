#!/usr/bin/env bash
# Ctrl+R in the program's real window: the varnel-tool beside the program
# writes the case report of the open recording, PDF and JSON, into the
# export folder, while the window goes on.
# Usage: report_window_test.sh VARNEL VARNEL_TOOL
set -euo pipefail
varnel=$1 tool=$2
. "$(dirname "$0")/../../tests/support/virtual_display.sh" pdftotext
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"
[ "$(dirname "$varnel")" = "$(dirname "$tool")" ] || fail "the test needs the tool beside the program"

"$tool" sample --out "$work/REC.ajp" --cameras 4 --type 4 --seconds 6 --fps 4 >/dev/null
mkdir -p "$XDG_CONFIG_HOME/varnel"
echo "folder=$work/out" >"$XDG_CONFIG_HOME/varnel/export.conf"
start_player_window REC.ajp "$varnel" "$work/REC.ajp"
limit=60
sanitized "$varnel" && limit=600

deadline=$(( $(date +%s) + limit ))
until [ -s "$work/out/REC_report.json" ]; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "no case report after Ctrl+R: $(ls "$work/out" 2>&1) $(cat "$work/varnel.log")"
  kill -0 "$player_pid" 2>/dev/null || fail "varnel ended early: $(cat "$work/varnel.log")"
  # Pressed again until the opening is done and the key is taken; a second press while one is written is refused.
  [ -e "$work/out/REC_report.pdf" ] || xdotool windowfocus --sync "$window" key ctrl+r 2>/dev/null || true
  sleep 0.5
done
hash=$(sha256sum "$work/REC.ajp" | cut -d' ' -f1)
pdftotext "$work/out/REC_report.pdf" - | grep -q "$hash" || fail "the report's PDF lacks the recording's hash"
grep -q "$hash" "$work/out/REC_report.json" || fail "the report's JSON lacks the recording's hash"
[ ! -e "$work/out/REC_report_2.pdf" ] || fail "one Ctrl+R made two reports"
echo "ok: Ctrl+R wrote $(ls "$work/out" | tr '\n' ' ')"
