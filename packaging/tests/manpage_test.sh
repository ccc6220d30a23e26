#!/usr/bin/env bash
# Both manual pages render without a warning and name every command; both
# programs say the project's version.
# Usage: manpage_test.sh PAGES_DIR VERSION VARNEL VARNEL_TOOL
set -euo pipefail
dir=$1 version=$2 varnel=$3 tool=$4
fail() { echo "FAIL: $*"; exit 1; }
[ "$("$varnel" --version)" = "varnel $version" ] || fail "varnel --version: $("$varnel" --version)"
[ "$("$tool" --version)" = "varnel-tool $version" ] || fail "varnel-tool --version: $("$tool" --version)"
for page in varnel varnel-tool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$dir/$page.1" 2>&1 >/dev/null) ||
    fail "man cannot render $page(1)"
  [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
done
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$dir/varnel-tool.1" 2>/dev/null)
for command in $("$tool" --help | awk '/^commands:/{on=1; next} on && /^  [a-z]/{print $1} on && /^$/{exit}'); do
  grep -qE "^   $command\$" <<<"$rendered" || fail "varnel-tool(1) has no section for $command"
done
grep -q "Ctrl" <(LC_ALL=C.UTF-8 man -l "$dir/varnel.1" 2>/dev/null) || fail "varnel(1) does not give the keys"
echo ok
