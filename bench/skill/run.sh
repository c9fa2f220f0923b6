#!/usr/bin/env bash
# The skill of the fills: a generated network with stretches of observed
# values hidden (bench/skill/make_network.py), filled by linear interpolation
# and by substitution from a neighbouring station, and the error of each
# against the hidden values (bench/skill/score.py). When the program
# substitutes, its run is checked against the rules as well
# (tests/e2e/substitution/recompute.py).
# Usage: bench/skill/run.sh [SEED]
# PALBREX_BENCH_DATA names the folder of the generated files (default
# build/bench-data); they go to its skill/ folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
data=${PALBREX_BENCH_DATA:-$root/build/bench-data}/skill
seed=${1:-1}
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
need python3 python3
build_release
mkdir -p "$data"
cd "$data"
rm -f substitution.csv substitution.dat
python3 "$root/bench/skill/make_network.py" --out network.dat --hidden hidden.csv --seed "$seed"
python3 "$root/bench/skill/score.py" --program "$program" --network network.dat --hidden hidden.csv
if [ -f substitution.csv ]; then
  echo
  python3 "$root/tests/e2e/substitution/recompute.py" network.dat substitution.csv --output substitution.dat \
    -s all -t all -l 2 --substitute=72
fi
