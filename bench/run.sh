#!/usr/bin/env bash
# Benchmarks PALBREX on generated SURF.DAT files, side by side with a plain
# copy of the same file (the ratio is what counts on a noisy machine), and
# reports wall time, MB/s, peak resident memory, instructions per input
# byte, and each file's time per byte against the typical file's of its size,
# beside the same ratio for the floor: writing the run's bytes and no more.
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

# The floor: the bytes the run wrote, of its output and its list file,
# written and nothing else done (palbrex_io_floor); a ratio to the typical
# file at or above the program's says the difference is the system's work.
floor_command() {
  local written
  written=$(sed -n 2p "$1.ans")
  echo "$floor_program $1.dat $(stat -c %s "$written") $1.floor $(stat -c %s "$written.lst") $1.floor.lst"
}
# The ratios are medians of runs in turn (bench/paired.py), the times
# medians of runs one after another (hyperfine).
pairs=11
echo "| file | palbrex median | cat median | ratio to cat | MB/s | instructions/byte | peak RSS | per byte vs typical | floor per byte vs typical |"
echo "|---|---|---|---|---|---|---|---|---|"
for name in $files; do
  bytes=$(stat -c %s "$name.dat")
  hyperfine -w 1 -r 10 --export-json "$name.json" "$program < $name.ans" "cat $name.dat > $name.copy" \
    > "$name.hyperfine.log" 2>&1
  to_cat=$(python3 "$root/bench/paired.py" $pairs "$program < $name.ans" "cat $name.dat > $name.copy")
  # Against the typical file of the same size, which comes first, so that
  # its output and list file are there for its floor.
  typical="typical-${name##*-}"
  if [ "$name" = "$typical" ]; then
    versus=1 floor_versus=1
  else
    versus=$(python3 "$root/bench/paired.py" $pairs "$program < $name.ans" "$program < $typical.ans")
    floor_versus=$(python3 "$root/bench/paired.py" $pairs "$(floor_command "$name")" "$(floor_command "$typical")")
  fi
  rss=$(peak_rss_kb sh -c "exec $program < $name.ans")
  if [[ $name == *10mb ]]; then
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" < "$name.ans" 2>&1 >/dev/null |
      awk '/Collected/ {print $4}')
  else
    instructions=""
  fi
  python3 - "$name" "$bytes" "$rss" "$instructions" "$to_cat" "$versus" "$floor_versus" \
    "$(stat -c %s "$typical.dat")" <<'PY'
import json, sys
name, size, rss, instructions = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
to_cat, versus, floor_versus, typical_size = map(float, sys.argv[5:9])
runs = json.load(open(f"{name}.json"))["results"]
program, copy = runs[0]["median"], runs[1]["median"]
per_byte = f"{int(instructions) / size:.1f}" if instructions else "-"
# Time ratios of whole files, made ratios per byte.
per_size = typical_size / size
print(f"| {name} ({size / 1e6:.1f} MB) | {program * 1e3:.0f} ms | {copy * 1e3:.0f} ms | {to_cat:.2f}x "
      f"| {size / 1e6 / program:.0f} | {per_byte} | {rss / 1024:.1f} MB | {versus * per_size:.2f}x "
      f"| {floor_versus * per_size:.2f}x |")
PY
done
echo
"$bench_program" --benchmark_min_time=0.2
