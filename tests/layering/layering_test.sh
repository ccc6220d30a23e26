#!/usr/bin/env bash
# The layers of docs/ARCHITECTURE.md ("Which layer uses which") hold in the tree: a library's
# files include only the headers of their own folder and of the folders its row names, its
# CMakeLists.txt links only libraries of those folders, every row names only rows above it (no
# arrow back up), and every library of the program has a row. A layer's tests (its tests/
# folder) may use the layers above it, as they build on the composition root.
# Usage: layering_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
fail=0

# The table's rows, "| `folder/` | `used/`, `other/` |", bottom layer first.
declare -A uses=() row=()
order=()
while IFS= read -r line; do
  folder=$(cut -d'|' -f2 <<<"$line" | grep -oE '`[^`]+/`' | tr -d '`' | sed 's|/$||')
  list=$(cut -d'|' -f3 <<<"$line" | { grep -oE '`[^`]+/`' || true; } | tr -d '`' | sed 's|/$||' | tr '\n' ' ')
  for used in $list; do
    [ -n "${row[$used]:-}" ] || { echo "UP: $folder/ uses $used/, which is not a row above it"; fail=1; }
  done
  uses[$folder]=" $list "
  row[$folder]=1
  order+=("$folder")
done < <(sed -n '/^### Which layer uses which/,/^#/p' docs/ARCHITECTURE.md | grep -E '^\| `[^`]+/` \|')
[ ${#order[@]} -gt 0 ] || { echo "no table \"Which layer uses which\" in docs/ARCHITECTURE.md"; exit 1; }

may_use() { [ "$2" = "$1" ] || [[ ${uses[$1]} == *" $2 "* ]]; }

for folder in "${order[@]}"; do
  # The folder's own files: not another row's folder, not its tests.
  prune=(-path "$folder/tests")
  for other in "${order[@]}"; do
    [[ $other == "$folder"/* ]] && prune+=(-o -path "$other")
  done
  while IFS= read -r file; do
    while IFS= read -r header; do
      dir=${header%/*}
      [ "$dir" = "$header" ] && continue  # beside the file
      [ -e "$header" ] || continue        # a folder of the library's own (platform/ui's src/)
      if [ -z "${row[$dir]:-}" ]; then
        echo "NO LAYER: $file includes $header"; fail=1
      elif ! may_use "$folder" "$dir"; then
        echo "UP: $file includes $header, but $folder/ does not use $dir/"; fail=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$folder" \( "${prune[@]}" \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
done

# Where each library is built (one of tests, its sources in a tests/ folder, is no layer's),
# then what each links.
declare -A home=()
lists=$(find . -name CMakeLists.txt -not -path './build*' | sed 's|^\./||' | sort)
for list in $lists; do
  dir=$(dirname "$list")
  [[ $dir == tests/* && $dir != tests/support ]] && continue
  while read -r name first; do
    [[ $first == tests/* ]] && continue
    home[$name]=$dir
    [ -n "${row[$dir]:-}" ] || { echo "NO ROW: $name is built in $dir/, which has no row"; fail=1; }
  done < <(tr '\n' ' ' <"$list" | grep -oE 'add_library\(varnel_[A-Za-z0-9_]+ +[A-Z]+ +[^ )]+' |
             sed -E 's/add_library\(//; s/ +[A-Z]+ +/ /')
done
for list in $lists; do
  while read -r name linked; do
    [ -n "${home[$name]:-}" ] || continue
    for word in $linked; do
      [ -n "${home[$word]:-}" ] || continue
      may_use "${home[$name]}" "${home[$word]}" ||
        { echo "UP: $name links $word, but ${home[$name]}/ does not use ${home[$word]}/"; fail=1; }
    done
  done < <(tr '\n' ' ' <"$list" | grep -oE 'target_link_libraries\([^)]*\)' |
             sed -E 's/target_link_libraries\(//; s/\)$//; s/ (PUBLIC|PRIVATE|INTERFACE)( |$)/ /g')
done
[ $fail -eq 0 ] && echo ok
exit $fail
