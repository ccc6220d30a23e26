#!/usr/bin/env bash
# layering_test.sh finds each kind of arrow back up in a small tree of two layers, and passes
# the same tree without them.
# Usage: checker_test.sh LAYERING_TEST
set -euo pipefail
check=$(readlink -f "$1")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir -p docs low high high/tests
cat >docs/ARCHITECTURE.md <<'TABLE'
### Which layer uses which
| Folder | Uses |
|---|---|
| `low/` | |
| `high/` | `low/` |
## Next
TABLE
printf 'add_library(varnel_low STATIC A.cpp)\n' >low/CMakeLists.txt
printf 'add_library(varnel_high STATIC B.cpp)\ntarget_link_libraries(varnel_high\n  PUBLIC varnel_low)\n' >high/CMakeLists.txt
printf '#pragma once\n' >low/A.h
printf '#pragma once\n#include "low/A.h"\n' >high/B.h
printf '#include "high/B.h"\n' >high/tests/BTest.cpp  # a layer's tests may use it
fail=0
expect() {  # expect WHAT OUTPUT-PATTERN: the check fails and says so
  local out
  if out=$("$check" "$tree" 2>&1); then echo "not found: $1"; fail=1
  elif ! grep -q "$2" <<<"$out"; then echo "not said: $1 ($out)"; fail=1
  fi
}
"$check" "$tree" >/dev/null || { echo "a sound tree fails: $("$check" "$tree")"; fail=1; }

printf '#include "high/B.h"\n' >low/A.cpp
expect "an include of a higher layer" 'low/A.cpp includes high/B.h'
rm low/A.cpp

printf 'target_link_libraries(varnel_low PRIVATE\n  varnel_high)\n' >>low/CMakeLists.txt
expect "a link to a higher layer" 'varnel_low links varnel_high'
printf 'add_library(varnel_low STATIC A.cpp)\n' >low/CMakeLists.txt

sed -i 's/| `low\/` | |/| `low\/` | `high\/` |/' docs/ARCHITECTURE.md
expect "a row that names a row below it" 'low/ uses high/'
[ $fail -eq 0 ] && echo ok
exit $fail
