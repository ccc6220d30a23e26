#!/usr/bin/env bash
# Times the same pictures through other decoders and through our whole
# display pipeline, in one run: for a recorder backup the JPEG 2000 pictures
# through FFmpeg's own decoder, FFmpeg's OpenJPEG wrapper and opj_decompress;
# and a bare OpenJPEG loop; for a block-stream file the JPEG pictures through
# FFmpeg's mjpeg decoder and a bare TurboJPEG loop (the loops:
# varnel-decode-loop). Each figure: pictures a second and processor
# milliseconds a picture; a loop's one-thread figure times N is shown too.
#
# usage: bench/compare.sh PATH... [--threads N] [--runs N] [--other-encoder]
#   PATH         a recorder backup (.ajp) or a block-stream file; several
#                (both kinds, pictures of other encoders) are compared in turn
#   --threads N  the "all cores" count (default: nproc); 1, 4 and N are run
#   --runs N     runs of each decoder, taken in turns; the best counts (default 3)
#   --other-encoder  after the PATHs, a sample recording of 16 cameras at
#                720 x 288 with the writer's own pictures, then the same with
#                opj_compress's (bench/reencode.sh: irreversible, rate 12)
# VARNEL_TOOL names the varnel-tool to use (default: build/app/varnel-tool),
# VARNEL_DECODE_LOOP the loops (default: build/bench/varnel-decode-loop).
#
# Our thread counts are workers plus the display thread ("4+1"): the display
# thread stores and draws every picture beside the workers that decode them.
# Processor time is that of the whole process (ours: of the pass alone).
# Ours plays on sixteen panes, each picture decoded at the size of its cell
# where the decoder can ("cells' size") and, beside it, whole ("whole"); after
# each thread count the ratios to the fastest peer (the loops aside) and to
# N x the bare loop at one thread, and the peak resident memory of our run.
set -euo pipefail

usage() { sed -n '9,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

paths=() threads=$(nproc) runs=3 other_encoder=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --threads) [[ $# -ge 2 ]] || usage; threads="$2"; shift 2 ;;
    --runs) [[ $# -ge 2 ]] || usage; runs="$2"; shift 2 ;;
    --other-encoder) other_encoder=1; shift ;;
    -h|--help) usage ;;
    *) [[ -f "$1" ]] || usage; paths+=("$1"); shift ;;
  esac
done
[[ ${#paths[@]} -gt 0 || $other_encoder -eq 1 ]] || usage
[[ "$threads" =~ ^[1-9][0-9]*$ ]] || usage
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage

here=$(cd "$(dirname "$0")/.." && pwd)
tool="${VARNEL_TOOL:-$here/build/app/varnel-tool}"
loop="${VARNEL_DECODE_LOOP:-$here/build/bench/varnel-decode-loop}"
[[ -x "$tool" ]] || { echo "compare.sh: no varnel-tool at $tool (build first)" >&2; exit 1; }
[[ -x "$loop" ]] || { echo "compare.sh: no varnel-decode-loop at $loop (build first)" >&2; exit 1; }

# The peers are tools of this comparison, not of the player.
need=()
command -v ffmpeg >/dev/null || need+=(ffmpeg)
command -v opj_decompress >/dev/null || need+=(libopenjp2-tools)
if [[ ${#need[@]} -gt 0 ]]; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get install -y --no-install-recommends "${need[@]}" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/varnel-compare-XXXXXX")
# Decoded pictures go to memory, not to the disk, where the machine has it.
out="$work/out"; [[ -d /dev/shm && -w /dev/shm ]] && out=$(mktemp -d /dev/shm/varnel-compare-XXXXXX)
trap 'rm -rf "$work" "$out"' EXIT

if [[ $other_encoder -eq 1 ]]; then
  # Long enough that the start of a pass does not weigh in the figures.
  VARNEL_TOOL="$tool" "$here/bench/reencode.sh" "$work/own.ajp" "$work/other.ajp" \
    --cameras 16 --grouping 0 --fps 50 --seconds 40 >&2
  paths+=("$work/own.ajp" "$work/other.ajp")
fi

# Each measure prints "pictures/s processor-ms/picture" (0 0 when it failed).
figures() {  # seconds processor-seconds
  awk -v n="$count" -v s="$1" -v c="$2" 'BEGIN { if (s > 0) printf "%.1f %.3f", n / s, 1000 * c / n; else print "0 0" }'
}

ffmpeg_figures() {  # decoder threads
  local log times
  log=$(ffmpeg -hide_banner -nostdin -benchmark -threads "$2" -f image2 -start_number 0 -framerate 25 \
          -c:v "$1" -i "$work/pictures/%05d.$kind" -f null - 2>&1) || { echo "0 0"; return; }
  times=$(sed -n 's/.*utime=\([0-9.]*\)s stime=\([0-9.]*\)s rtime=\([0-9.]*\)s.*/\3 \1 \2/p' <<<"$log" | tail -1)
  [[ -n "$times" ]] || { echo "0 0"; return; }
  read -r r u s <<<"$times"
  figures "$r" "$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')"
}

# opj_decompress decodes one file after another; at more than one thread the
# pictures are shared out over that many processes, each single-threaded
# (OpenJPEG's own threads only slow pictures this small down).
opj_figures() {
  local t="$1" i timing
  rm -rf "${out:?}"/* && mkdir -p "$out/in"
  for ((i = 0; i < t; i++)); do mkdir -p "$out/in/$i"; done
  i=0
  for f in "$work"/pictures/*.j2k; do ln -s "$f" "$out/in/$((i % t))/"; i=$((i + 1)); done
  # bash's time counts the processes the subshell waited for.
  timing=$( { TIMEFORMAT='%R %U %S'; time (
    for ((i = 0; i < t; i++)); do
      # Each picture is written beside its codestream, in memory.
      opj_decompress -quiet -threads 1 -ImgDir "$out/in/$i" -OutFor RAW >/dev/null 2>&1 &
    done
    wait); } 2>&1)
  [[ $(find "$out/in" -name '*.raw' | wc -l) -eq "$count" ]] || { echo "0 0"; return; }
  read -r r u s <<<"$timing"
  figures "$r" "$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')"
}

loop_figures() {
  local line
  line=$("$loop" "$kind" "$work/pictures" "$1") || { echo "0 0"; return; }
  read -r _ _ _ _ _ seconds _ processor <<<"$line"
  figures "$seconds" "$processor"
}

# Ours counts a block stream's blocks; the peers count its JPEGs, as do we here.
ours_figures() {  # threads [bench options]
  local log shown seconds processor peak
  log=$("$tool" bench "$path" --threads "$@" 2>/dev/null) || { echo "0 0 0"; return; }
  shown=$(sed -n 's/^pictures: \([0-9]*\) shown.* in \([0-9.]*\) s$/\1/p' <<<"$log")
  seconds=$(sed -n 's/^pictures: .* in \([0-9.]*\) s$/\1/p' <<<"$log")
  processor=$(sed -n 's/^processor ms per picture: .* (\([0-9.]*\) s)$/\1/p' <<<"$log")
  peak=$(sed -n 's/^peak resident MB: \([0-9.]*\)$/\1/p' <<<"$log")
  [[ -n "$shown" && "$shown" -gt 0 ]] || { echo "0 0 0"; return; }
  # Every block handed over is one of the run's; its pictures are the extracted ones.
  echo "$(figures "$seconds" "$processor") ${peak:-0}"
}

# The better of two "rate cpu" figures (by rate).
better() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print (x[1] + 0 >= y[1] + 0 ? a : b) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
row() {  # name threads "rate cpu" ratio-text
  local rate cpu
  read -r rate cpu _ <<<"$3"
  printf '%-30s %8s %12s %14s %10s  %s\n' "$1" "$2" "$rate" "$cpu" \
    "$(awk -v c="$cpu" 'BEGIN { printf (c > 0 ? "%.0f" : "-"), 1000 / c }')" "$4"
}

compare_one() {
rm -rf "${work:?}/pictures" && mkdir -p "$work/pictures"
count=$("$tool" bench "$path" --extract "$work/pictures")
[[ "$count" -gt 0 ]] || { echo "compare.sh: no pictures in $path" >&2; return 1; }
kind=j2k
[[ -f "$work/pictures/00000.jpg" ]] && kind=jpg
if [[ $kind == j2k ]]; then
  peers=("ffmpeg jpeg2000" "ffmpeg libopenjpeg" "opj_decompress" "openjpeg loop")
else
  peers=("ffmpeg mjpeg" "turbojpeg loop")
fi
measure() {  # peer threads
  case "$1" in
    "ffmpeg jpeg2000") ffmpeg_figures jpeg2000 "$2" ;;
    "ffmpeg libopenjpeg") ffmpeg_figures libopenjpeg "$2" ;;
    "ffmpeg mjpeg") ffmpeg_figures mjpeg "$2" ;;
    "opj_decompress") opj_figures "$2" ;;
    "turbojpeg loop" | "openjpeg loop") loop_figures "$2" ;;
  esac
}

echo
echo "pictures: $count ($kind) from $path; machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "each figure the best of $runs runs, the decoders taking turns (the machine's speed drifts)"
printf '%-30s %8s %12s %14s %10s  %s\n' "decoder" "threads" "pictures/s" "cpu ms/picture" "per cpu-s" "ours / theirs (pictures/s; per cpu-s)"
declare -A one=()
for t in "${counts[@]}"; do
  ours="0 0 0" whole="0 0 0"
  declare -A r=()
  for name in "${peers[@]}"; do r[$name]="0 0"; done
  for ((run = 0; run < runs; run++)); do
    ours=$(better "$ours" "$(ours_figures "$t")")
    whole=$(better "$whole" "$(ours_figures "$t" --whole-decode)")
    for name in "${peers[@]}"; do r[$name]=$(better "${r[$name]}" "$(measure "$name" "$t")"); done
  done
  read -r ours_rate ours_cpu ours_peak <<<"$ours"
  fastest=0 fastest_name="" loop_scaled=0
  for name in "${peers[@]}"; do
    read -r rate cpu <<<"${r[$name]}"
    [[ $t -eq 1 ]] && one[$name]="${r[$name]}"
    if [[ $name != *loop ]] && awk -v a="$rate" -v b="$fastest" 'BEGIN { exit !(a > b) }'; then
      fastest=$rate fastest_name=$name
    fi
    per_cpu=$(awk -v a="$ours_cpu" -v b="$cpu" 'BEGIN { printf (a > 0 && b > 0 ? "%.2f" : "-"), b / a }')
    row "$name" "$t" "${r[$name]}" "$(ratio "$ours_rate" "$rate"); $per_cpu"
    if [[ $t -gt 1 && $name == *loop ]]; then
      read -r rate1 _ <<<"${one[$name]}"
      scaled=$(awk -v r="$rate1" -v n="$t" 'BEGIN { printf "%.1f", r * n }')
      loop_scaled=$scaled
      row "$t x $name at 1" "$t" "$scaled 0" "$(ratio "$ours_rate" "$scaled")"
    fi
  done
  [[ $t -eq 1 ]] && loop_scaled=$(for name in "${peers[@]}"; do [[ $name == *loop ]] && cut -d' ' -f1 <<<"${r[$name]}"; done)
  row "varnel-tool bench, cells' size" "$t+1" "$ours" "1.00"
  row "varnel-tool bench, whole" "$t+1" "$whole" "$(ratio "$(cut -d' ' -f1 <<<"$whole")" "$ours_rate") of cells' size"
  loop_cpu=$(for name in "${peers[@]}"; do [[ $name == *loop ]] && cut -d' ' -f2 <<<"${r[$name]}"; done)
  echo "  ours / fastest peer ($fastest_name): $(ratio "$ours_rate" "$fastest");" \
       "ours / $t x the loop at 1: $(ratio "$ours_rate" "$loop_scaled");" \
       "cpu ms/picture ours / the loop's: $(ratio "$ours_cpu" "$loop_cpu");" \
       "peak resident MB: $ours_peak"
  summary+=("| $(basename "$path"), $([[ $kind == j2k ]] && echo "recorder backup" || echo "block stream (JPEGs)") | $t | $ours_rate | $(ratio "$ours_rate" "$fastest") |\
 $(ratio "$ours_rate" "$loop_scaled") | $ours_cpu, $(ratio "$ours_cpu" "$loop_cpu") | $(cut -d' ' -f1 <<<"$whole") |\
 $ours_peak |")
  unset r
done
}

counts=(1)
[[ "$threads" -gt 4 ]] && counts+=(4)
[[ "$threads" -gt 1 ]] && counts+=("$threads")
summary=()
for path in "${paths[@]}"; do compare_one; done
# The figures above once more, a line a recording and worker count.
echo
echo "| sixteen panes | workers | ours pictures/s | ÷ fastest peer | ÷ N × the loop | cpu ms/picture, ÷ the loop's | whole decode pictures/s | peak MB |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${summary[@]}"
