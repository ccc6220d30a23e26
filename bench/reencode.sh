#!/usr/bin/env bash
# Writes one sample recorder backup twice: OWN with the writer's own JPEG 2000
# pictures and OTHER with the same pictures made by another encoder, OpenJPEG's
# opj_compress (irreversible wavelet, one layer at the given rate), from OWN's
# pictures decoded. Decoders can be tuned to one encoder's choices; OTHER
# shows whether a lead holds on pictures the writer did not make.
#
# usage: bench/reencode.sh OWN OTHER [--rate R] [sample options]
#   --rate R         opj_compress's compression ratio (default 12)
#   sample options   those of varnel-tool sample for both, after --cameras 16
#                    --grouping 0 (each picture one camera's, 720 x 288)
# VARNEL_TOOL names the varnel-tool to use (default: build/app/varnel-tool).
set -euo pipefail

usage() { sed -n '8,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[[ $# -ge 2 && $1 != -* && $2 != -* ]] || usage
own=$1 other=$2
shift 2
# Given sample options come after these, and the last of an option counts.
rate=12 options=(--cameras 16 --grouping 0)
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rate) [[ $# -ge 2 ]] || usage; rate="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) options+=("$1"); shift ;;
  esac
done
[[ "$rate" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage

here=$(cd "$(dirname "$0")/.." && pwd)
tool="${VARNEL_TOOL:-$here/build/app/varnel-tool}"
[[ -x "$tool" ]] || { echo "reencode.sh: no varnel-tool at $tool (build first)" >&2; exit 1; }
if ! command -v opj_compress >/dev/null; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends libopenjp2-tools >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/varnel-reencode-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/own" "$work/ppm" "$work/other"

"$tool" sample --out "$own" "${options[@]}" --save-pictures "$work/own" >/dev/null
count=$(find "$work/own" -name '*.j2k' | wc -l)
# One picture a process: the tools take one file at a time. Their chatter (a
# stray line for every picture) is dropped; a failure shows in the count below.
recode() {  # NNNNN
  opj_decompress -quiet -i "$work/own/$1.j2k" -o "$work/ppm/$1.ppm" >/dev/null 2>&1 &&
    opj_compress -i "$work/ppm/$1.ppm" -o "$work/other/$1.j2k" -I -r "$rate" >/dev/null 2>&1 &&
    rm -f "$work/ppm/$1.ppm"
}
export -f recode
export work rate
find "$work/own" -name '*.j2k' -printf '%f\n' | sed 's/\.j2k$//' |
  xargs -P "$(nproc)" -I{} bash -c 'recode {}'
made=$(find "$work/other" -name '*.j2k' | wc -l)
[[ $made -eq $count ]] || { echo "reencode.sh: opj_compress made $made of $count pictures" >&2; exit 1; }
"$tool" sample --out "$other" "${options[@]}" --pictures "$work/other" >/dev/null
echo "$count pictures: $own (the writer's), $other (opj_compress, rate $rate)"
