#!/usr/bin/env python3
"""Scores the program's fills against values hidden from it.

usage: score.py --program PALBREX --network FILE --hidden CSV [--work DIR]

Fills every series of the network twice, with -s all -t all and a change
log: by linear interpolation alone, with a limit that takes every hidden
stretch, and by substitution from a neighbouring station, with a limit that
leaves them all to it. Prints, as a Markdown table, the root mean square
error of the filled values against the hidden ones per value and length of
the hidden stretch, and how many of the stretches each method filled. A
program without --substitute gets the linear half, and the table says so.
"""
import argparse
import csv
import math
import os
import subprocess
import sys
from collections import defaultdict

LINEAR = ["-l", "100"]
SUBSTITUTION = ["-l", "2", "--substitute=72"]
# The values scored, as the change log names them, and how the table shows them.
SCORED = {"temperature": "temperature (K)", "wind_speed": "wind speed (m/s)", "rel_humidity": "humidity (%)",
          "wind_dir": "wind direction (degrees)", "pressure": "pressure (hPa)", "cloud_cover": "cloud cover (tenths)"}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--program", required=True)
    p.add_argument("--network", required=True, help="the SURF.DAT file with the stretches hidden")
    p.add_argument("--hidden", required=True, help="the hidden values, as make_network.py writes them")
    p.add_argument("--work", default=".", help="folder for the runs' files")
    return p.parse_args()


def has_substitution(program):
    shown = subprocess.run([program, "--help"], capture_output=True, text=True)
    return "--substitute" in shown.stdout


def fill(program, network, options, name, work):
    """Runs one fill and returns its change log's filled values:
    {(station, year, jday, hour, field): new value}."""
    log = os.path.join(work, name + ".csv")
    command = [program, "-q", "-s", "all", "-t", "all", *options, "--log=" + log, network,
               os.path.join(work, name + ".dat")]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("score.py: %s ended with status %d: %s" % (" ".join(command), done.returncode, done.stderr))
    with open(log, newline="") as fh:
        return {(row["station"], row["year"], row["jday"], row["hour"], row["field"]): float(row["new"])
                for row in csv.DictReader(fh) if row["filled"] == "yes"}


def hidden_stretches(path):
    """{(stretch number, field): (length, [(place, hidden value, hidden
    wind speed)])} of the scored fields."""
    with open(path, newline="") as fh:
        rows = list(csv.DictReader(fh))
    speeds = {(r["station"], r["year"], r["jday"], r["hour"]): float(r["value"]) for r in rows
              if r["field"] == "wind_speed"}
    stretches = {}
    for r in rows:
        if r["field"] in SCORED:
            place = (r["station"], r["year"], r["jday"], r["hour"])
            _, values = stretches.setdefault((r["stretch"], r["field"]), (int(r["length"]), []))
            values.append((place + (r["field"],), float(r["value"]), speeds.get(place)))
    return stretches


def error(field, filled, hidden):
    if field == "wind_dir":
        return (filled - hidden + 180) % 360 - 180
    return filled - hidden


def filled_whole(stretches, filled):
    """The stretches whose every hidden value a run filled."""
    return {k for k, (_, values) in stretches.items() if all(filled.get(v[0], 9999) != 9999 for v in values)}


def score(stretches, filled, scored):
    """{(field, length): RMSE or None} over the stretches `scored`."""
    squares = defaultdict(list)
    for key, (length, values) in stretches.items():
        field = key[1]
        squares.setdefault((field, length), [])
        if key in scored:
            # A calm has no direction to score.
            squares[(field, length)] += [error(field, filled[place], hidden) ** 2 for place, hidden, speed in values
                                         if field != "wind_dir" or speed != 0]
    return {k: math.sqrt(sum(v) / len(v)) if v else None for k, v in squares.items()}


def counts(stretches, scored):
    """{(field, length): (stretches in `scored`, stretches)}."""
    found = defaultdict(lambda: [0, 0])
    for key, (length, _) in stretches.items():
        found[(key[1], length)][1] += 1
        found[(key[1], length)][0] += key in scored
    return found


def shown(figure):
    return "-" if figure is None else "%.3f" % figure


def row_texts(stretches, filled, among=None):
    """{(field, length): [RMSE, stretches filled whole / all]} of one run,
    the RMSE over the stretches it filled whole (of those `among`, if given)."""
    whole = filled_whole(stretches, filled)
    rmse = score(stretches, filled, whole if among is None else whole & among)
    return {k: [shown(rmse[k]), "%d/%d" % tuple(n)] for k, n in counts(stretches, whole).items()}


def table(stretches, linear, substitution):
    """linear, substitution: {place: filled value}; substitution None when
    not run."""
    rows = row_texts(stretches, linear)
    for key in rows:
        rows[key] += ["not run", "-", "-"]
    if substitution is not None:
        linear_on_those = row_texts(stretches, linear, filled_whole(stretches, substitution))
        for key, texts in row_texts(stretches, substitution).items():
            rows[key][2:] = texts + [linear_on_those[key][0]]
    print("| value | hidden stretch (h) | linear RMSE | linear filled | substitution RMSE | substituted "
          "| linear RMSE on those |")
    print("|---|---|---|---|---|---|---|")
    for key in sorted(rows, key=lambda k: (list(SCORED).index(k[0]), k[1])):
        print("| %s | %d | %s |" % (SCORED[key[0]], key[1], " | ".join(rows[key])))


def main():
    args = parse_args()
    stretches = hidden_stretches(args.hidden)
    linear = fill(args.program, args.network, LINEAR, "linear", args.work)
    substitution = None
    if has_substitution(args.program):
        substitution = fill(args.program, args.network, SUBSTITUTION, "substitution", args.work)
    table(stretches, linear, substitution)
    print()
    print("Linear: %s; substitution: %s; both -s all -t all. RMSE over the stretches each method filled whole; "
          "the last column over those substituted." % (" ".join(LINEAR), " ".join(SUBSTITUTION)))
    if substitution is None:
        print("Substitution not run: %s has no --substitute option." % args.program)


if __name__ == "__main__":
    main()
