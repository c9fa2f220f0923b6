#!/usr/bin/env python3
"""Reads a change log with Python's csv module and finds every filled value
in the SURF.DAT file the same run wrote.

usage: find_filled_values.py LOG OUTPUT
Exits 0 when every row with filled=yes has its new value at its station and
time step in OUTPUT, and prints the number of such rows; else exits 1 and
says which row was not found.
"""
import csv
import sys

# Columns of each value in a station line of the output (1-based, inclusive).
COLUMNS = {"wind_speed": (2, 9), "wind_dir": (11, 18), "cloud_aux": (20, 23), "cloud_cover": (25, 28),
           "temperature": (30, 37), "rel_humidity": (39, 42), "pressure": (44, 51)}


def time_steps(path):
    """{(station, year, jday, hour, second): station line} of an output file."""
    with open(path, newline="") as fh:
        lines = [line.rstrip("\r\n") for line in fh]
    subhourly = lines[0][16:32].strip() == "2.1"
    at = 2 + int(lines[1])
    detail = lines[at][:8] != "NONE    "
    at += 1 + (2 if detail else 0) + (1 if subhourly else 0)
    n_stations = int(lines[at].split()[-1])
    ids = [int(line[:8]) for line in lines[at + 1:at + 1 + n_stations]]
    at += 1 + n_stations
    steps = {}
    while at < len(lines):
        time = lines[at].split()
        year, jday, hour, second = (time[4], time[5], time[6], time[7]) if subhourly else (*time, "")
        for i, station in enumerate(ids):
            steps[(str(station), year, jday, hour, second)] = lines[at + 1 + i]
        at += 1 + n_stations
    return steps


def main(log_path, output_path):
    steps = time_steps(output_path)
    found = 0
    with open(log_path, newline="") as fh:
        rows = list(csv.DictReader(fh))
    for row in rows:
        if row["filled"] != "yes":
            continue
        line = steps.get((row["station"], row["year"], row["jday"], row["hour"], row["second"]))
        first, last = COLUMNS[row["field"]]
        if line is None or line[first - 1:last].strip() != row["new"]:
            print("not in the output: %s" % row)
            return 1
        found += 1
    print("%d filled values found" % found)
    return 0 if found > 0 else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
