#!/usr/bin/env bash
# Peak resident memory of the player while it plays, at 1, 4 and N decode
# workers, on a recorder backup (sixteen cameras in quads, and the mixed
# grouping) and a block-stream file that the sample writer makes: the
# headless `varnel-tool play` (sixteen panes, real time) and the player
# window itself (`varnel --play`, offscreen) for the same seconds. Each figure
# is the program's own peak (wait4's record, through varnel-peak-resident);
# after each row, what every worker beyond four adds.
#
# usage: bench/resident.sh [--threads N] [--seconds S]
#   --threads N  the largest worker count (default 15)
#   --seconds S  seconds each run plays (default 4)
# VARNEL_BUILD names the build folder (default: build).
set -euo pipefail

usage() { sed -n '10,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

most=15 seconds=4
while [[ $# -gt 0 ]]; do
  case "$1" in
    --threads) [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage; most="$2"; shift 2 ;;
    --seconds) [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage; seconds="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) usage ;;
  esac
done

here=$(cd "$(dirname "$0")/.." && pwd)
build="${VARNEL_BUILD:-$here/build}"
tool="$build/app/varnel-tool" player="$build/app/varnel" peak="$build/tests/support/varnel-peak-resident"
for program in "$tool" "$player" "$peak"; do
  [[ -x "$program" ]] || { echo "resident.sh: no $program (build first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/varnel-resident-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The player reads its settings from here: none, so that --decode-workers counts.
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

"$tool" sample --out "$work/quads/QUADS.ajp" --grouping 2 --seconds 20 --fps 16 >/dev/null
"$tool" sample --out "$work/mixed/MIXED.ajp" --seconds 20 --fps 16 >/dev/null
"$tool" sample --out "$work/BLOCKS.rvd" --block-stream --seconds 20 --fps 8 >/dev/null

# Peak MiB of one run (0 when it did not report).
run() {  # command...
  rm -f "$work/peak"
  "$peak" "$work/peak" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.0f", $1 / 1024 }' "$work/peak" 2>/dev/null || echo 0
}

counts=(1 4 "$most")
printf "%-8s %-12s" program recording
for n in "${counts[@]}"; do printf " %9s" "$n workers"; done
printf "  %s\n" "MiB per worker beyond 4"
for program in play player; do
  for recording in quads/QUADS.ajp mixed/MIXED.ajp BLOCKS.rvd; do
    path="$work/$recording"
    figures=()
    for n in "${counts[@]}"; do
      if [[ $program == play ]]; then
        figures+=("$(run "$tool" play "$path" --seconds "$seconds" --threads "$n")")
      else
        # The player ends on SIGTERM as on a close: its peak is counted as it goes.
        figures+=("$(run /usr/bin/timeout -s TERM "$seconds" "$player" --decode-workers "$n" --play "$path")")
      fi
    done
    printf "%-8s %-12s" "$program" "$(basename "$recording")"
    for f in "${figures[@]}"; do printf " %9s" "$f"; done
    if [[ $most -gt 4 ]]; then
      awk -v a="${figures[1]}" -v b="${figures[2]}" -v n="$((most - 4))" 'BEGIN { printf "  %.1f\n", (b - a) / n }'
    else
      echo
    fi
  done
done
