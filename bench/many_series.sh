#!/usr/bin/env bash
# Filling every series of a network in one pass, against one series and
# against the chained single runs it replaces, and the peak resident memory
# of the pass. Usage: bench/many_series.sh [--quick]
#   (--quick: a 1-year file instead of 10 years, and 20 chained runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/build/bench-data/many-series
quick=${1:-}
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
need hyperfine hyperfine
need python3 python3
build_release
mkdir -p "$data"
cd "$data"

steps=87600 chained=100
if [ "$quick" = --quick ]; then steps=8760 chained=20; fi
# 20 stations, gaps of every variable at every station.
generate network-$steps --steps $steps --stations 20 --gaps-everywhere --seed 22
# One station whose temperature is missing for a million time steps.
generate long-gap --steps 1100000 --stations 1 --var-type 2 --long-gap 0.91 --seed 23

file=network-$steps.dat
echo "file: $file, $(stat -c %s $file) bytes"
hyperfine -w 1 -r 5 -N \
  "$program -q -s all -t all -l 6 $file all.out" \
  "$program -q -s 72000 -t temperature -l 6 $file one.out"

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
echo "peak RSS, a gap of 1001000 time steps, limit 24: $(rss "$program" -q -s 72000 -t 2 -l 24 long-gap.dat lg.out)"
echo "peak RSS, the same gap held whole (limit 2000000): $(rss "$program" -q -s 72000 -t 2 -l 2000000 long-gap.dat lg.out)"
