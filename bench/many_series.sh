#!/usr/bin/env bash
# Filling every series of a network in one pass, against one series, against
# its own floor (the bytes it reads and writes, nothing else done) and
# against the chained single runs it replaces, its list file beside its
# output, and the peak resident memory of the pass.
# Usage: bench/many_series.sh [--quick]
#   (--quick: a 1-year file instead of 10 years, a 10 MB typical file
#   instead of 100 MB, and 20 chained runs)
# PALBREX_BENCH_DATA names the folder of the generated files, as for
# bench/run.sh; put it on a tmpfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=${PALBREX_BENCH_DATA:-$root/build/bench-data}/many-series
quick=${1:-}
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
need hyperfine hyperfine
need python3 python3
build_release
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DPALBREX_BENCHMARKS=ON -DPALBREX_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" -j 8 >/dev/null
floor_program=$root/build/bench/bench/palbrex_io_floor
mkdir -p "$data"
cd "$data"

steps=87600 chained=100 typical=typical-100mb megabytes=100 seed=2
if [ "$quick" = --quick ]; then steps=8760 chained=20 typical=typical-10mb megabytes=10 seed=1; fi
# 20 stations, gaps of every variable at every station.
generate network-$steps --steps $steps --stations 20 --gaps-everywhere --seed 22
# 20 stations, gaps of one value at 1% of the time steps, as bench/run.sh.
generate $typical --megabytes $megabytes --seed $seed
# One station whose temperature is missing for a million time steps.
generate long-gap --steps 1100000 --stations 1 --var-type 2 --long-gap 0.91 --seed 23

file=network-$steps.dat
echo "file: $file, $(stat -c %s $file) bytes"
hyperfine -w 1 -r 5 -N \
  "$program -q -s all -t all -l 6 $file all.out" \
  "$program -q -s 72000 -t temperature -l 6 $file one.out"

# Medians of 21 paired runs (bench/paired.py): the pass over every series
# against one series and against its floor, which reads the input and
# writes as many bytes of output and list file as the pass did.
for name in network-$steps $typical; do
  all="$program -q -s all -t all -l 6 $name.dat all.out"
  $all
  out_bytes=$(stat -c %s all.out) list_bytes=$(stat -c %s all.out.lst)
  floor="$floor_program $name.dat $out_bytes floor.out $list_bytes floor.lst"
  echo "$name: all series / one series $(python3 "$root/bench/paired.py" 21 "$all" \
    "$program -q -s 72000 -t temperature -l 6 $name.dat one.out"), all series / their floor \
$(python3 "$root/bench/paired.py" 21 "$all" "$floor"); list file $list_bytes bytes, output $out_bytes bytes"
done

# The chained single runs: each run's output is the next one's input.
chain() {
  local input=$file n=0
  for station in $(seq 72000 37 $((72000 + 37 * 19))); do
    for variable in wind temperature humidity clouds pressure; do
      [ $n -lt $chained ] || return 0
      "$program" -q -s "$station" -t "$variable" -l 6 "$input" "chain-$((n % 2)).out"
      input=chain-$((n % 2)).out
      n=$((n + 1))
    done
  done
}
start=$(date +%s.%N)
chain
echo "$chained chained single runs: $(echo "$(date +%s.%N) - $start" | bc) s"

rss() { echo "$(peak_rss_kb "$@") kB"; }
echo "peak RSS, all series, limit 24: $(rss "$program" -q -s all -t all -l 24 $file all24.out)"
echo "peak RSS, all series of $typical, limit 6: $(rss "$program" -q -s all -t all -l 6 $typical.dat all.out)"
echo "peak RSS, a gap of 1001000 time steps, limit 24: $(rss "$program" -q -s 72000 -t 2 -l 24 long-gap.dat lg.out)"
echo "peak RSS, all five series of that station, limit 24: $(rss "$program" -q -s 72000 -t all -l 24 long-gap.dat lg.out)"
echo "peak RSS, the same gap held whole (limit 2000000): $(rss "$program" -q -s 72000 -t 2 -l 2000000 long-gap.dat lg.out)"
