#!/usr/bin/env bash
# Benchmarks PALBREX on generated SURF.DAT files: each run against its own
# floor (writing the bytes the run wrote and no more) and against a plain
# copy of its input, the ratios the medians of runs paired in turn (what
# counts on a noisy machine), with wall time, MB/s, peak resident memory and
# instructions per input byte; the runs are the dialogue's one series, every
# series in one pass and the gap report.
# Usage: bench/run.sh [--quick | --check]
#   --quick: the 10 MB files only
#   --check: builds everything, runs the program once on a small file of each
#            layout the generator writes, the floor program and the paired
#            timer once and the micro-benchmarks briefly;
#            times nothing (for CI, so the benchmark cannot rot unseen)
# PALBREX_BENCH_DATA names the folder of the generated files; put it on a
# tmpfs (/dev/shm/...) so that the copy the ratios are taken against is steady.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=${PALBREX_BENCH_DATA:-$root/build/bench-data}
mode=${1:-}
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"

if [ "$mode" != --check ]; then
  need hyperfine hyperfine
  need valgrind valgrind
fi
need python3 python3

cd "$root"
build_release
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DPALBREX_BENCHMARKS=ON -DPALBREX_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" -j 8 >/dev/null

bench_program=$root/build/bench/bench/palbrex_record_bench
floor_program=$root/build/bench/bench/palbrex_io_floor

if [ "$mode" = --check ]; then
  mkdir -p "$data/check"
  cd "$data/check"
  for layout in "" --subhourly --detail "--subhourly --detail"; do
    # shellcheck disable=SC2086  # the layout is zero, one or two options
    python3 "$root/bench/gen_surfdat.py" --out check.dat --answers check.ans --output-name check.out \
      --steps 300 --stations 4 --gap-rate 0.05 $layout
    status=0
    "$program" < check.ans > /dev/null 2> check.err || status=$?
    if [ "$status" != 0 ] || [ -s check.err ]; then
      echo "bench/run.sh: the program ended with status $status on a generated file (${layout:-hourly}):" >&2
      cat check.err >&2
      exit 1
    fi
  done
  "$floor_program" check.dat "$(stat -c %s check.out)" check.floor "$(stat -c %s check.out.lst)" check.floor.lst
  if [ "$(stat -c %s check.floor)" != "$(stat -c %s check.out)" ] ||
    [ "$(stat -c %s check.floor.lst)" != "$(stat -c %s check.out.lst)" ]; then
    echo "bench/run.sh: the floor program did not write the sizes asked for" >&2
    exit 1
  fi
  python3 "$root/bench/paired.py" 1 true true > /dev/null
  "$bench_program" --benchmark_min_time=0.001 > check.bench 2>&1 || { cat check.bench >&2; exit 1; }
  echo "bench/run.sh: benchmark built; generated files of every layout run cleanly"
  exit 0
fi

mkdir -p "$data"
cd "$data"
# Typical: 20 stations, gaps of the chosen value at 1% of the steps; long
# gap: one gap over 90% of the file; one station: the same gaps, twenty
# times as many per byte.
files="typical-10mb long-gap-10mb one-station-10mb"
generate typical-10mb --megabytes 10 --seed 1
generate long-gap-10mb --megabytes 10 --long-gap 0.9 --seed 3
generate one-station-10mb --megabytes 10 --stations 1 --seed 6
if [ "$mode" != --quick ]; then
  files="$files typical-100mb long-gap-100mb one-station-100mb"
  generate typical-100mb --megabytes 100 --seed 2
  generate long-gap-100mb --megabytes 100 --long-gap 0.9 --seed 4
  generate one-station-100mb --megabytes 100 --stations 1 --seed 5
fi

# Each run against its own floor: the bytes it wrote, of its output and its
# list file, written and nothing else done (palbrex_io_floor), paired with
# it in turn; also against a plain copy of its input (cat), with its wall
# time, peak resident memory and, on the 10 MB files, instructions per input
# byte. Each run is made once first, for the sizes of its files.
pairs=11
floor_of() {
  local input=$1 output=$2
  echo "$floor_program $input $(stat -c %s "$output") $output.floor $(stat -c %s "$output.lst") $output.floor.lst"
}
ratio() { python3 "$root/bench/paired.py" $pairs "$1" "$2"; }
# Of a shell command, which execs the program (callgrind follows the exec).
instructions_per_byte() {
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null sh -c "exec $1" 2>&1 >/dev/null |
    awk '/Collected/ {n = $4} END {print n}'
}
# row LABEL INPUT OUTPUT COMMAND: one row of the table, COMMAND a shell
# command; OUTPUT empty for a run that writes no file (the gap report), which
# has no floor of its own but the copy.
row() {
  local label=$1 input=$2 output=$3 command=$4
  local to_floor="-" instructions=""
  sh -c "$command" > /dev/null 2>&1
  [ -z "$output" ] || to_floor=$(ratio "$command" "$(floor_of "$input" "$output")")
  local to_cat
  to_cat=$(ratio "$command > /dev/null" "cat $input > /dev/null")
  hyperfine -w 1 -r 10 --export-json "$label.json" "$command" > "$label.hyperfine.log" 2>&1
  local rss
  rss=$(peak_rss_kb sh -c "exec $command")
  if [[ $input == *10mb.dat ]]; then instructions=$(instructions_per_byte "$command"); fi
  python3 - "$label" "$(stat -c %s "$input")" "$rss" "$instructions" "$to_floor" "$to_cat" <<'PY'
import json, sys
label, size, rss, instructions, to_floor, to_cat = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), *sys.argv[4:7]
median = json.load(open(f"{label}.json"))["results"][0]["median"]
per_byte = f"{int(instructions) / size:.2f}" if instructions else "-"
floor = f"{float(to_floor):.2f}x" if to_floor != "-" else "-"
print(f"| {label} ({size / 1e6:.1f} MB) | {median * 1e3:.0f} ms | {floor} | {float(to_cat):.2f}x "
      f"| {size / 1e6 / median:.0f} | {per_byte} | {rss / 1024:.1f} MB |")
PY
}

echo "| run | median | to its own floor | to cat | MB/s | instructions/byte | peak RSS |"
echo "|---|---|---|---|---|---|---|"
for name in $files; do
  row "$name" "$name.dat" "$(sed -n 2p "$name.ans")" "$program < $name.ans"
  if [[ $name == typical-* ]]; then
    row "$name-every-series" "$name.dat" "$name.many" "$program -q -s all -t all -l 6 $name.dat $name.many"
    row "$name-report" "$name.dat" "" "$program --report --limit=24 $name.dat"
  fi
done
echo
# Every series of the typical files in one pass against the one series of
# the answers, and the list file's size against the new file's.
for name in $files; do
  [[ $name == typical-* ]] || continue
  versus=$(ratio "$program -q -s all -t all -l 6 $name.dat $name.many" "$program < $name.ans")
  echo "$name: every series in one pass / one series: ${versus}x;" \
    "list file / new file: $(python3 -c "import sys; print(f'{int(sys.argv[1]) / int(sys.argv[2]):.3f}')" \
      "$(stat -c %s "$name.many.lst")" "$(stat -c %s "$name.many")")"
done
echo
"$bench_program" --benchmark_min_time=0.2
