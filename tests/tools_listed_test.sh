#!/usr/bin/env bash
# Every program the suite and ./dev call comes from a package that ./dev
# installs (or from one that every Debian system has), so that nothing is
# skipped or fails on a fresh machine for want of it. The list of programs is
# read from the tree itself: the command words of its shell scripts and the
# commands its tests start.
# Usage: tools_listed_test.sh SOURCE_DIR
set -euo pipefail
src=$1
cd "$src"
fail=0

# A package list of ./dev (packages=( ... ), one list a block), and the packages
# it names with what each of them depends on.
declare -A provided=()
provide() {
  local p d
  for p in $(sed -n "/^$1=(/,/^)/p" dev | sed '1d;$d'); do
    provided[$p]=1
    for d in $(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$p" 2>/dev/null | tr ',|' '\n\n' | awk '{print $1}' | sed 's/:any$//'); do
      provided[$d]=1
    done
  done
}
provide packages

# The scripts the suite and ./dev run (the benchmarks' and the developers' aids
# are not); ./dev check slurm's and fresh's come after, each with the packages
# only it installs.
slurm_scripts=$(find tests/slurm tools/slurm -name '*.sh' 2>/dev/null | sort)
fresh_scripts=$(find tests/fresh -name '*.sh' 2>/dev/null | sort)
scripts=$(ls dev .ci/run $(find tests app control packaging player playback platform export display backup \
  -name '*.sh' 2>/dev/null) | sort -u | grep -vxF "$slurm_scripts" | grep -vxF "$fresh_scripts")
sources=$(find . \( -name '*.cpp' -o -name '*.h' \) -not -path './build*' -not -path './bench/*')
# Shell functions the scripts define are not programs.
functions=$(cat $scripts $slurm_scripts $fresh_scripts | grep -oE '^\s*[A-Za-z_][A-Za-z0-9_]*\(\)' | tr -d ' ()' | sort -u)

# Programs named outright: checked for with command -v, handed to the virtual
# display's set-up, or started by a test.
named() {
  sed 's/#.*$//' $scripts | grep -oE 'command -v [A-Za-z][A-Za-z0-9_.+-]*' | awk '{print $3}'
  sed 's/#.*$//' $scripts | grep -oE 'virtual_display\.sh"?( [A-Za-z][A-Za-z0-9_.+-]*)+' | tr ' ' '\n' | sed '1d' | grep -v virtual_display
  grep -ohE '(RunShell|RunCommand|popen|system)\("[A-Za-z][A-Za-z0-9_.+-]*|Spawn\(\{"[A-Za-z][A-Za-z0-9_.+-]*' $sources |
    sed -E 's/.*"//'
}
# The word at each command position of the scripts (a line's start, after | ; &
# $( ( then do else !), but not an assignment; comments, quoted text and
# ./dev's package lists left out. Only words that are programs here count: the
# rest are not commands.
at_command_position() {
  sed -e '/^[a-z_]*packages=(/,/^)/d' -e 's/#.*$//' -e "s/'[^']*'//g" -e 's/"[^"]*"//g' $scripts |
    grep -oE '(^|[|;&(]|\$\(|\bthen\b|\bdo\b|\belse\b|!)[[:space:]]*[A-Za-z][A-Za-z0-9_.+-]*([^=A-Za-z0-9_.+-]|$)' |
    sed -E 's/[^A-Za-z0-9_.+-]$//; s/.*[[:space:]|;&(!]//; s/^(then|do|else)$//' | sed '/^$/d'
}

check() {
  local word=$1 must_exist=$2 path real package
  case $(type -t "$word" 2>/dev/null || true) in keyword | builtin) return 0 ;; esac
  grep -qx "$word" <<<"$functions" && return 0
  # The project's own programs; sudo is used only where it is, by ./dev run without root.
  case $word in varnel | varnel-* | sudo) return 0 ;; esac
  path=$(command -v "$word" 2>/dev/null || true)
  if [ -z "$path" ]; then
    # Not installed here (a ./dev check's own package, before that check ran):
    # listed is enough when a package of ./dev's lists has its name.
    [ -n "${provided[$word]:-}" ] && return 0
    [ "$must_exist" = 1 ] && { echo "MISSING: '$word' is called but is not installed"; fail=1; }
    return 0
  fi
  [[ $path == /* ]] || return 0
  real=$(readlink -f "$path")
  package=$(dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null || dpkg -S "$path" 2>/dev/null || true)
  package=${package%%:*}
  package=${package%%,*}
  [ -n "$package" ] || return 0  # not from a package: the project's own or the user's
  [ "$(dpkg-query -W -f='${Essential}' "$package" 2>/dev/null)" = yes ] && return 0
  case $(dpkg-query -W -f='${Priority}' "$package" 2>/dev/null) in required | important) return 0 ;; esac
  if [ -z "${provided[$package]:-}" ]; then
    echo "NOT LISTED: '$word' comes from $package, which ./dev does not install"
    fail=1
  fi
}
for word in $(named | sort -u); do check "$word" 1; done
for word in $(at_command_position | sort -u); do check "$word" 0; done
check_extra() {  # check_extra PACKAGE_LIST SCRIPTS
  [ -n "$2" ] || return 0
  provide "$1"
  scripts=$2 sources=/dev/null
  for word in $(named | sort -u); do check "$word" 1; done
  for word in $(at_command_position | sort -u); do check "$word" 0; done
}
check_extra slurm_packages "$slurm_scripts"
check_extra fresh_packages "$fresh_scripts"
[ $fail -eq 0 ] && echo ok
exit $fail
