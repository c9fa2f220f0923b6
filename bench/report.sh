#!/usr/bin/env bash
# The gap report against a single-target fill of the same file: wall time
# side by side (hyperfine, the ratio is what counts on a noisy machine) and
# peak resident memory (/usr/bin/time -v), on the 100 MB file of
# bench/run.sh and on one twice its size, to show the memory stays flat;
# then, on the 100 MB file, the report beside reading the file (cat), and
# completeness by period beside the plain report: the median of the ratios
# of paired runs (bench/paired.py) and peak memory.
# Usage: bench/report.sh   (files under /dev/shm when it is there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=/dev/shm/palbrex-bench
[ -d /dev/shm ] || data=$root/build/bench-data
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
need hyperfine hyperfine
need python3 python3
build_release

mkdir -p "$data"
cd "$data"
for size in 100 200; do
  name=typical-${size}mb
  generate "$name" --megabytes "$size" --seed 2
done

echo "| file | report median | fill median | report / fill | report peak RSS | fill peak RSS |"
echo "|---|---|---|---|---|---|"
for size in 100 200; do
  name=typical-${size}mb
  hyperfine -N -w 1 -r 7 --export-json "$name-report.json" \
    "$program --report --limit=6 $name.dat" "sh -c '$program < $name.ans > /dev/null'" > "$name-report.log" 2>&1
  report_rss=$(peak_rss_kb "$program" --report --limit=6 "$name.dat")
  fill_rss=$(peak_rss_kb sh -c "exec $program < $name.ans")
  python3 - "$name" "$report_rss" "$fill_rss" <<'PY'
import json, sys
name, report_rss, fill_rss = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
runs = json.load(open(f"{name}-report.json"))["results"]
report, fill = runs[0]["median"], runs[1]["median"]
print(f"| {name} | {report * 1e3:.0f} ms | {fill * 1e3:.0f} ms | {report / fill:.2f} "
      f"| {report_rss / 1024:.1f} MB | {fill_rss / 1024:.1f} MB |")
PY
done

name=typical-100mb
echo
echo "| typical-100mb | median of 21 paired ratios to \`cat\` |"
echo "|---|---|"
echo "| \`--report --limit=24\` | $(python3 "$root/bench/paired.py" 21 "$program --report --limit=24 $name.dat" "cat $name.dat") |"

echo
echo "| typical-100mb | median of 21 paired ratios to --report | peak RSS |"
echo "|---|---|---|"
for options in "--by=quarter" "--by=month --format=csv" "--by=month --format=json" "--by=month --format=html"; do
  ratio=$(python3 "$root/bench/paired.py" 21 "$program --report $options $name.dat" "$program --report $name.dat")
  rss=$(peak_rss_kb "$program" --report $options "$name.dat")
  echo "| \`--report $options\` | $ratio | $(awk -v kb="$rss" 'BEGIN { printf "%.1f MB", kb / 1024 }') |"
done
