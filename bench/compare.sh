#!/usr/bin/env bash
# Times the same JPEG 2000 pictures through FFmpeg's own decoder, FFmpeg's
# OpenJPEG wrapper, opj_decompress and our whole display pipeline, at one
# thread and at every core, in one run.
#
# usage: bench/compare.sh PATH [--threads N] [--runs N]
#   PATH         a recorder backup (.ajp)
#   --threads N  the "all cores" count (default: nproc)
#   --runs N     runs of each decoder, taken in turns; the best counts (default 3)
# VARNEL_TOOL names the varnel-tool to use (default: build/app/varnel-tool).
set -euo pipefail

usage() { sed -n '6,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

path="" threads=$(nproc) runs=3
while [[ $# -gt 0 ]]; do
  case "$1" in
    --threads) [[ $# -ge 2 ]] || usage; threads="$2"; shift 2 ;;
    --runs) [[ $# -ge 2 ]] || usage; runs="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) [[ -z "$path" ]] || usage; path="$1"; shift ;;
  esac
done
[[ -n "$path" && -f "$path" ]] || usage
[[ "$threads" =~ ^[1-9][0-9]*$ ]] || usage
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage

here=$(cd "$(dirname "$0")/.." && pwd)
tool="${VARNEL_TOOL:-$here/build/app/varnel-tool}"
[[ -x "$tool" ]] || { echo "compare.sh: no varnel-tool at $tool (build first)" >&2; exit 1; }

# The peers are tools of this comparison, not of the player.
need=()
command -v ffmpeg >/dev/null || need+=(ffmpeg)
command -v opj_decompress >/dev/null || need+=(libopenjp2-tools)
if [[ ${#need[@]} -gt 0 ]]; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends "${need[@]}" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/varnel-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/j2k"
count=$("$tool" bench "$path" --extract "$work/j2k")
[[ "$count" -gt 0 ]] || { echo "compare.sh: no pictures in $path" >&2; exit 1; }
# Decoded pictures go to memory, not to the disk, where the machine has it.
out="$work/out"; [[ -d /dev/shm && -w /dev/shm ]] && out=$(mktemp -d /dev/shm/varnel-compare-XXXXXX)
trap 'rm -rf "$work" "$out"' EXIT

now() { date +%s.%N; }
rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", (s > 0 ? n / s : 0) }'; }

ffmpeg_rate() {  # decoder threads
  local log seconds
  log=$(ffmpeg -hide_banner -nostdin -benchmark -threads "$2" -f image2 -start_number 0 -framerate 25 \
          -c:v "$1" -i "$work/j2k/%05d.j2k" -f null - 2>&1) || { echo "0"; return; }
  seconds=$(sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' <<<"$log" | tail -1)
  rate "$count" "${seconds:-0}"
}

# opj_decompress decodes one file after another; at more than one thread the
# pictures are shared out over that many processes, each single-threaded
# (OpenJPEG's own threads only slow pictures this small down).
opj_rate() {
  local t="$1" i start end
  rm -rf "${out:?}"/* && mkdir -p "$out/in"
  for ((i = 0; i < t; i++)); do mkdir -p "$out/in/$i"; done
  i=0
  for f in "$work"/j2k/*.j2k; do ln -s "$f" "$out/in/$((i % t))/"; i=$((i + 1)); done
  start=$(now)
  for ((i = 0; i < t; i++)); do
    # Each picture is written beside its codestream, in memory.
    opj_decompress -quiet -threads 1 -ImgDir "$out/in/$i" -OutFor RAW >/dev/null 2>&1 &
  done
  wait
  end=$(now)
  [[ $(find "$out/in" -name '*.raw' | wc -l) -eq "$count" ]] || { echo "0"; return; }
  rate "$count" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

ours_rate() {
  "$tool" bench "$path" --threads "$1" 2>/dev/null | sed -n 's/^pictures per second: //p'
}

larger() { awk -v a="${1:-0}" -v b="${2:-0}" 'BEGIN { print (a + 0 > b + 0 ? a : b) }'; }

echo "pictures: $count from $path; machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "each figure the best of $runs runs, the decoders taking turns (the machine's speed drifts)"
printf '%-24s %8s %14s %16s\n' "decoder" "threads" "pictures/s" "ours / theirs"
for t in 1 "$threads"; do
  ours=0
  declare -A r=(["ffmpeg jpeg2000"]=0 ["ffmpeg libopenjpeg"]=0 ["opj_decompress"]=0)
  for ((run = 0; run < runs; run++)); do
    ours=$(larger "$ours" "$(ours_rate "$t")")
    r["ffmpeg jpeg2000"]=$(larger "${r["ffmpeg jpeg2000"]}" "$(ffmpeg_rate jpeg2000 "$t")")
    r["ffmpeg libopenjpeg"]=$(larger "${r["ffmpeg libopenjpeg"]}" "$(ffmpeg_rate libopenjpeg "$t")")
    r["opj_decompress"]=$(larger "${r["opj_decompress"]}" "$(opj_rate "$t")")
  done
  for name in "ffmpeg jpeg2000" "ffmpeg libopenjpeg" "opj_decompress"; do
    printf '%-24s %8s %14s %16s\n' "$name" "$t" "${r[$name]}" \
      "$(awk -v a="$ours" -v b="${r[$name]}" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }')"
  done
  printf '%-24s %8s %14s %16s\n' "varnel-tool bench" "$t" "$ours" "1.00"
  unset r
  [[ "$t" != "$threads" ]] || break
done
