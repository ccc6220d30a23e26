#!/usr/bin/env bash
# The Debian package as a person gets it: made from the build, installed into
# a root of its own, its programs, pages and completion working from there,
# and nothing left once it is removed.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

( cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ) ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/out/varnel_"$version"_*.deb 2>/dev/null | head -1 || true)
[ -n "$deb" ] || fail "no varnel_${version}_*.deb: $(ls "$work/out")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libavformat libopenjp2-7 libturbojpeg0 libpulse0 libssl3; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library (computed from the libraries): $depends"
done

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
# The root holds no other package: what the package depends on is the machine's.
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(tail -5 "$work/dpkg.log")"
files=$(dpkg --root="$root" -L varnel)
for f in /usr/bin/varnel /usr/bin/varnel-tool /usr/lib/varnel/libvarnel.so /usr/lib/varnel/libvarnel_ui.so \
  /usr/share/applications/varnel.desktop /usr/share/mime/packages/varnel.xml \
  /usr/share/icons/hicolor/scalable/apps/varnel.svg /usr/share/man/man1/varnel.1.gz \
  /usr/share/man/man1/varnel-tool.1.gz /usr/share/bash-completion/completions/varnel \
  /usr/share/bash-completion/completions/varnel-tool /usr/share/doc/varnel/README.md \
  /usr/share/varnel/skin/skin.table; do
  grep -qx "$f" <<<"$files" || fail "the package does not install $f"
done

tool=$root/usr/bin/varnel-tool
[ "$("$tool" --version)" = "varnel-tool $version" ] || fail "installed varnel-tool --version: $("$tool" --version)"
[ "$("$root/usr/bin/varnel" --version)" = "varnel $version" ] || fail "installed varnel --version"
mkdir -p "$work/rec"
"$tool" sample --out "$work/rec/S.ajp" --cameras 4 --seconds 2 --seed 3 >/dev/null || fail "installed sample"
"$tool" info "$work/rec/S.ajp" | grep -q '"start": "2007-03-05 14:07:09"' || fail "installed info: $("$tool" info "$work/rec/S.ajp" 2>&1 | head -2)"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/varnel-tool.1.gz" 2>/dev/null | grep -q "verify" ||
  fail "the installed varnel-tool(1) does not render"

# The completion offers the tool's commands and a command's options.
completions=$(PATH="$root/usr/bin:$PATH" bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1/usr/share/bash-completion/completions/varnel-tool"
  COMP_WORDS=(varnel-tool ex); COMP_CWORD=1; COMP_LINE="varnel-tool ex"; COMP_POINT=${#COMP_LINE}
  _varnel_tool varnel-tool ex varnel-tool; echo "${COMPREPLY[*]}"
  COMP_WORDS=(varnel-tool info --h); COMP_CWORD=2; COMP_LINE="varnel-tool info --h"; COMP_POINT=${#COMP_LINE}
  _varnel_tool varnel-tool --h info; echo "${COMPREPLY[*]}"' _ "$root")
grep -q "^export$" <<<"$(head -1 <<<"$completions")" || fail "completion of 'varnel-tool ex': $completions"
grep -q -- "--hash" <<<"$(tail -1 <<<"$completions")" || fail "completion of 'varnel-tool info --h': $completions"

dpkg --root="$root" --force-script-chrootless --purge varnel >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(tail -5 "$work/dpkg.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left behind after removal: $left"
echo ok
