#!/usr/bin/env bash
# Plots the wind speed of station 23188 in the bundled example before and
# after gap filling, to examples/wind-speed.png.
#
# Run from anywhere after building (cmake --preset release && cmake --build
# --preset release). It runs the built program on examples/answers.txt, reads
# the speeds out of examples/surf.dat and build/example-filled.dat with awk,
# and draws them with gnuplot. PALBREX=/path/to/palbrex picks another binary.
set -euo pipefail
cd "$(dirname "$0")/.."

palbrex=${PALBREX:-build/release/src/palbrex}
station=23188
png=examples/wind-speed.png

if [[ ! -x $palbrex ]]; then
  echo "plot.sh: no program at $palbrex; build it first" >&2
  exit 1
fi
if ! command -v gnuplot > /dev/null; then
  if [[ $(id -u) -eq 0 ]]; then
    apt-get update -qq < /dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gnuplot-nox < /dev/null > /dev/null
  else
    echo "plot.sh: gnuplot is needed (sudo apt-get install gnuplot-nox)" >&2
    exit 1
  fi
fi

"$palbrex" < examples/answers.txt > /dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Prints "hours-since-start speed" for one station of an hourly SURF.DAT file
# with a NONE keyword line (the example's form); a missing speed is printed
# as NaN so that gnuplot leaves a hole. After the header the file is taken as
# a stream of values: three time values, then eight values per station.
speeds() {
  awk -v want="$station" '
    { sub(/\r$/, "") }
    NR == 1 { next }
    NR == 2 { comments = $1 + 0; next }
    NR <= 2 + comments { next }
    NR == 3 + comments {
      if (substr($0, 1, 8) != "NONE    " && $0 != "NONE") { print "plot.sh: only NONE headers" > "/dev/stderr"; exit 1 }
      next
    }
    NR == 4 + comments { n = $NF + 0; ids = 0; next }
    ids < n { for (i = 1; i <= NF && ids < n; i++) { ids++; if ($i + 0 == want) pos = ids }; next }
    {
      for (i = 1; i <= NF; i++) {
        k = count++ % (3 + 8 * n)
        if (k == 0) year = $i
        else if (k == 1) day = $i
        else if (k == 2) hour = $i
        else if (k == 3 + 8 * (pos - 1)) {
          t = (day - 1) * 24 + hour
          print t, ($i + 0 == 9999 ? "NaN" : $i + 0)
        }
      }
    }
    END { if (!pos) { print "plot.sh: station " want " not in the header" > "/dev/stderr"; exit 1 } }
  ' "$1"
}

speeds examples/surf.dat > "$tmp/before"
speeds build/example-filled.dat > "$tmp/after"
# time, before, after, and the filled value where only "after" has one.
paste "$tmp/before" "$tmp/after" |
  awk '{ print $1, $2, $4, ($2 == "NaN" && $4 != "NaN" ? $4 : "NaN") }' > "$tmp/both"

gnuplot <<EOF
set terminal pngcairo size 960,480 font "Sans,11"
set output "$png"
set title "Example: wind speed of station $station before and after filling (hour limit 4)"
set xlabel "hours from 1998, day 1, hour 0"
set ylabel "wind speed"
set xrange [-1:48]
set xtics 0,6,48
set yrange [0:5]
set grid
set key top right box opaque
set object 1 rect from 13.5,graph 0 to 20.5,graph 1 behind fc rgb "#eeeeee" fs solid noborder
set label 1 "7 missing hours:\nlonger than the limit,\ncopied unchanged" at 17,2.2 center
set label 2 "2 missing hours, filled" at 5.5,4.3 center
set label 3 "2 missing hours, filled\n(direction across north)" at 28,0.55 center
plot "$tmp/both" using 1:3 with lines lw 2 lc rgb "#1f77b4" title "after filling", \
     "" using 1:2 with points pt 7 ps 1.0 lc rgb "#333333" title "observed (input)", \
     "" using 1:4 with points pt 9 ps 1.6 lc rgb "#d62728" title "filled by PALBREX"
EOF
echo "plot.sh: wrote $png"
