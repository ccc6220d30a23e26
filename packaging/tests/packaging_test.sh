#!/usr/bin/env bash
# The desktop entry validates and the MIME types tell both kinds of recording
# apart from other files, as a file manager would see them.
# Usage: packaging_test.sh PACKAGING_DIR VARNEL_TOOL
set -euo pipefail
dir=$1 tool=$2
for program in desktop-file-validate update-mime-database xmllint; do
  command -v "$program" >/dev/null || { echo "skipped: $program is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

desktop-file-validate "$dir/varnel.desktop" || fail "the desktop entry does not validate"
xmllint --noout "$dir/varnel-mime.xml" || fail "the MIME types are not well-formed"
mkdir -p "$work/mime/packages"
cp "$dir/varnel-mime.xml" "$work/mime/packages/varnel.xml"
update-mime-database "$work/mime" || fail "shared-mime-info refuses the MIME types"
grep -q "application/x-varnel-recorder-backup:\*.ajp" "$work/mime/globs" || fail "no glob for .ajp"
grep -q "application/x-varnel-recorder-backup:\*.aj9" "$work/mime/globs" || fail "no glob for the parts"
grep -q "application/x-varnel-block-stream" "$work/mime/magic" || fail "no magic for block streams"
"$tool" sample --block-stream --out "$work/STREAM.bin" --seconds 2 --seed 1 >/dev/null
[ "$(head -c 4 "$work/STREAM.bin")" = "RVDE" ] || fail "a block stream does not begin with its magic"
echo ok
