#!/usr/bin/env bash
# Plots one variable of one station of a SURF.DAT file before and after
# PALBREX fills its gaps, to a PNG picture.
#
#   plot.sh [STATION [VARIABLE [INPUT [OUTPUT]]]]
#
# STATION   station ID (default 23188)
# VARIABLE  wind, temperature, humidity, clouds, pressure, or 1 to 5 as in
#           the dialogue (default wind: speed and direction, one panel each)
# INPUT     SURF.DAT file (default: the example beside this script)
# OUTPUT    picture to write (default build/plot-STATION-VARIABLE.png under
#           the current directory); an existing file there is replaced
#
# Environment: LIMIT, the hour limit of the run (default 4); PALBREX, the
# program (default: the one built in this checkout, else palbrex on PATH).
#
# The program runs twice in a scratch directory: with limit 0 for the values
# as read, and with LIMIT for the filled ones. Both files are then in the
# fixed layout the program writes, which is all this script has to parse.
# It installs nothing and writes nothing but OUTPUT (and its folder, made
# when it is not there: build/ for the default).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
station=${1:-23188}
variable=${2:-wind}
input=${3:-$here/surf.dat}
limit=${LIMIT:-4}

fail() {
  echo "plot.sh: $*" >&2
  exit 1
}

# The dialogue's number of the variable, its name in file names, and the
# columns (first and width) of the plotted values in a station line.
case $variable in
  1 | wind) type=1 name=wind ;;
  2 | temperature | temp) type=2 name=temperature ;;
  3 | humidity | rhum) type=3 name=humidity ;;
  4 | clouds | cloud) type=4 name=clouds ;;
  5 | pressure) type=5 name=pressure ;;
  *) fail "VARIABLE is wind, temperature, humidity, clouds, pressure or 1 to 5, not '$variable'" ;;
esac
case $type in
  1) columns="2 8 11 8" labels="wind speed (m/s)|wind direction (degrees)" ;;
  2) columns="30 8" labels="temperature (K)" ;;
  3) columns="39 4" labels="relative humidity (%)" ;;
  4) columns="25 4" labels="cloud cover (tenths)" ;;
  5) columns="44 8" labels="pressure (hPa)" ;;
esac
[[ $station =~ ^[0-9]+$ ]] || fail "STATION is a station ID, a whole number, not '$station'"
[[ $limit =~ ^-?[0-9]+$ ]] || fail "LIMIT is a whole number, not '$limit'"
output=${4:-build/plot-$station-$name.png}

if [[ -n ${PALBREX:-} ]]; then
  palbrex=$PALBREX
elif [[ -x $here/../build/release/src/palbrex ]]; then
  palbrex=$here/../build/release/src/palbrex
else
  palbrex=$(command -v palbrex) || fail "no palbrex program: build it (see README.md), install it, or set PALBREX"
fi
command -v gnuplot > /dev/null || fail "gnuplot is needed: install the package gnuplot-nox (apt-get install gnuplot-nox)"
[[ -f $input && -r $input ]] || fail "no readable file $input"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Short names inside the scratch directory, whatever the length of the real one.
ln -s "$(realpath "$input")" "$tmp/input.dat"

# run NAME LIMIT: the program on the input, writing NAME.dat and NAME.dat.lst.
run() {
  local status=0
  (cd "$tmp" && printf '%s\n' input.dat "$1.dat" "$station" "$2" "$type" | "$palbrex" > /dev/null 2> "$1.err") ||
    status=$?
  if [[ $status -ne 0 ]]; then
    cat "$tmp/$1.err" >&2
    # A refused header is reported in the list file.
    [[ $status -eq 1 ]] && tr -d '\r' < "$tmp/$1.dat.lst" | sed -n '/^ [A-Z]*:  /,$p' >&2
    fail "$palbrex ended with status $status on $input"
  fi
}
run before 0
run after "$limit"

# Prints "seconds-since-1970 value..." for each time step of station
# $station in a file the program wrote; a missing value (9999) or one that
# did not fit its field is NaN, which gnuplot leaves out.
values() {
  awk -v want="$station" -v columns="$columns" '
    function days_before(year) {
      return (year - 1970) * 365 + int((year - 1969) / 4) - int((year - 1901) / 100) + int((year - 1601) / 400)
    }
    BEGIN { n_columns = split(columns, column, " ") / 2 }
    { sub(/\r$/, "") }
    NR == 1 { subhourly = substr($0, 17, 16) == sprintf("%-16s", "2.1"); next }
    NR == 2 { comments = $1 - 1; skip = (comments > 0 ? comments : 0) + 1; next }
    skip > 0 { skip--; next }
    !keyword_seen { keyword_seen = 1; skip = (substr($0, 1, 8) == "NONE    " ? 0 : 2) + subhourly; next }
    !n_seen { n_seen = 1; n = $NF + 0; station_lines = n; next }
    station_lines > 0 { if (substr($0, 1, 8) + 0 == want) pos = n - station_lines + 1; station_lines--; next }
    step_line == 0 {
      if (subhourly) { year = substr($0, 21, 4); day = substr($0, 25, 4); hour = substr($0, 29, 4); sec = substr($0, 33, 5) }
      else { year = substr($0, 1, 4); day = substr($0, 5, 4); hour = substr($0, 9, 4); sec = 0 }
      time = ((days_before(year + 0) + day - 1) * 24 + hour) * 3600 + sec
    }
    {
      if (step_line == pos) {
        row = time
        for (c = 1; c <= n_columns; c++) {
          text = substr($0, column[2 * c - 1], column[2 * c])
          row = row " " (text + 0 == 9999 || text ~ /\*/ ? "NaN" : text + 0)
        }
        print row
      }
      step_line = (step_line + 1) % (n + 1)
    }
    END { if (!pos) { print "plot.sh: station " want " is not in the header" > "/dev/stderr"; exit 1 } }
  ' "$1"
}
values "$tmp/before.dat" > "$tmp/before"
values "$tmp/after.dat" > "$tmp/after"
# time, then per value: before, after, and the filled value where only
# "after" has one.
paste -d ' ' "$tmp/before" "$tmp/after" | awk '{
  half = (NF - 2) / 2; row = $1
  for (c = 2; c <= half + 1; c++) { b = $c; a = $(c + half + 1); row = row " " b " " a " " (b == "NaN" && a != "NaN" ? a : "NaN") }
  print row
}' > "$tmp/both"

IFS='|' read -r -a ylabels <<< "$labels"
panels=${#ylabels[@]}
# About eight labelled times along the axis, at whole hours or days.
tic=$(awk 'NR == 1 { first = $1 } { last = $1 }
  END { split("3600 7200 10800 21600 43200 86400 172800 604800 2592000", steps, " ")
        for (k = 1; k < 9 && steps[k] * 8 < last - first; k++) {}
        print steps[k] }' "$tmp/both")
{
  echo "set terminal pngcairo size 960,$((panels * 360 + 40)) font 'Sans,11'"
  echo "set output '$tmp/picture.png'"
  # shellcheck disable=SC2028  # the \n is for gnuplot
  echo "set xdata time; set timefmt '%s'; set format x \"%H:%M\\nday %j\"; set xtics $tic"
  echo "set grid; set key outside right top box"
  echo "set offsets 0, 0, graph 0.05, graph 0.05"
  echo "set multiplot layout $panels,1 title 'Station $station, $name: before and after filling, hour limit $limit ($(basename "$input"))'"
  for ((p = 0; p < panels; p++)); do
    c=$((2 + 3 * p))
    echo "set ylabel '${ylabels[p]}'"
    # A direction lies on the circle: its axis is the whole turn, and a line
    # from 350 to 10 would cross the picture, so it is drawn as points.
    if [[ ${ylabels[p]} == *direction* ]]; then
      echo "set yrange [0:360]; set ytics 90"
      after="with points pt 6 ps 1.2 lc rgb '#1f77b4'"
    else
      echo "set autoscale y; set ytics autofreq"
      after="with lines lw 2 lc rgb '#1f77b4'"
    fi
    [[ $p -eq $((panels - 1)) ]] && echo "set xlabel 'time of day and day of the year'"
    echo "plot '$tmp/both' using 1:$((c + 1)) $after title 'after filling', \\"
    echo "  '' using 1:$c with points pt 7 ps 0.8 lc rgb '#333333' title 'observed (input)', \\"
    echo "  '' using 1:$((c + 2)) with points pt 9 ps 1.6 lc rgb '#d62728' title 'filled by PALBREX'"
  done
  echo "unset multiplot"
} > "$tmp/plot.gp"
gnuplot "$tmp/plot.gp" 2> "$tmp/gnuplot.err" || { cat "$tmp/gnuplot.err" >&2; fail "gnuplot failed"; }

mkdir -p "$(dirname "$output")"
mv -f "$tmp/picture.png" "$output"
echo "plot.sh: wrote $output"
