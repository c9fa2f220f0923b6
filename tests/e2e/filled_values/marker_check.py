#!/usr/bin/env python3
"""A value a run fills is never written as the missing marker.

usage: marker_check.py PALBREX WORKDIR

Each case makes a small hourly file in which a value worked out by the fill
rules comes to 9999.0 exactly: read back, the new file would hold a gap
where the list file, the change log and the summary say one was filled.
After status 0, every value the change log says was filled (role missing,
filled yes) must read back from the new file as present; after any other
status, no new file, list file or change log may be put in place. Either
way the program may not say it filled what the file shows missing. Exits 0
when every case holds; otherwise prints what did not and exits 1.
"""
import csv
import os
import shutil
import subprocess
import sys

FIELDS = ["ws", "wd", "aux", "cc", "t", "rh", "p", "code"]
DEFAULT = dict(zip(FIELDS, ["2.0", "180.0", "50", "5", "280.0", "60", "1000.0", "1"]))
# Columns of each value in a written station line.
COLUMNS = {"wind_speed": (0, 9), "wind_dir": (9, 18), "temperature": (28, 37), "pressure": (42, 51)}


def surf_text(ids, steps):
    """steps: [{station: {field: text}}], the values a step does not name as DEFAULT."""
    lines = ["SURF.DAT        2.0             marker check", "1", "made by marker_check.py", "NONE",
             "1995 1 0 1995 %d 23 0 %d" % (len(steps) // 24 + 1, len(ids)), " ".join(str(i) for i in ids)]
    for n, step in enumerate(steps):
        lines.append("1995 %d %d" % (n // 24 + 1, n % 24))
        for i in ids:
            values = dict(DEFAULT, **step.get(i, {}))
            lines.append(" ".join(values[f] for f in FIELDS))
    return "\n".join(lines) + "\n"


def substituted_to_marker():
    """Temperature of 101 from 102 over 48 pairs of blocks 280, 280, 290,
    290 (102) and 280, 282, 300, 302 (101): y = 2x - 279, r 0.995. The gap
    at steps 49..51: 102's 5139.0 at step 49 gives 2 * 5139 - 279 = 9999."""
    x, y = ["280.0", "280.0", "290.0", "290.0"], ["280.0", "282.0", "300.0", "302.0"]
    steps = [{101: {"t": y[n % 4]}, 102: {"t": x[n % 4]}} for n in range(48)]
    steps += [{101: {"t": "9999.0"}, 102: {"t": t}} for t in ["5139.0", "285.0", "285.0"]]
    steps += [{}]
    return surf_text([101, 102], steps), ["-s", "101", "-t", "temperature", "-l", "2", "--substitute=3",
                                          "--calibration=48"]


def interpolated_to_marker():
    """Pressure of 101 from 9998.5 to 9999.5 across one missing step: the
    midpoint is 9999.0."""
    steps = [{}, {101: {"p": "9998.5"}}, {101: {"p": "9999.0"}}, {101: {"p": "9999.5"}}, {}]
    return surf_text([101], steps), ["-s", "101", "-t", "pressure", "-l", "2"]


CASES = {"substituted": substituted_to_marker, "interpolated": interpolated_to_marker}


def station_lines(text, n_stations):
    """Each time step's station lines of a written file."""
    lines = text.split("\r\n")
    at = 2 + int(lines[1]) + 1 + 1 + n_stations
    steps = []
    while at + n_stations < len(lines):
        steps.append(lines[at + 1:at + 1 + n_stations])
        at += 1 + n_stations
    return steps


def check(palbrex, work, name):
    text, options = CASES[name]()
    case = os.path.join(work, name)
    shutil.rmtree(case, ignore_errors=True)
    os.makedirs(case)
    with open(os.path.join(case, "in.dat"), "w") as fh:
        fh.write(text)
    done = subprocess.run([palbrex, *options, "--log", "changes.csv", "in.dat", "out.dat"], cwd=case,
                          capture_output=True)
    made = sorted(set(os.listdir(case)) - {"in.dat"})
    if done.returncode != 0:
        return ["%s: status %d left %s" % (name, done.returncode, made)] if made else []
    n_stations = int(text.split("\n")[4].split()[-1])
    ids = [int(i) for i in text.split("\n")[5].split()]
    with open(os.path.join(case, "out.dat"), newline="") as fh:
        written = station_lines(fh.read(), n_stations)
    with open(os.path.join(case, "changes.csv"), newline="") as fh:
        rows = list(csv.DictReader(fh))
    problems = []
    for row in rows:
        if row["filled"] != "yes" or row["role"] != "missing" or row["field"] not in COLUMNS:
            continue
        step = (int(row["jday"]) - 1) * 24 + int(row["hour"])
        first, last = COLUMNS[row["field"]]
        value = written[step][ids.index(int(row["station"]))][first:last].strip()
        if float(value) == 9999.0:
            problems.append("%s: status 0, the change log says %s of station %s at %s was %s (new %s), the new "
                            "file holds the missing marker %s" % (name, row["field"], row["station"], row["time"],
                                                                  row["reason"], row["new"], value))
    return problems


def main():
    palbrex, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    problems = [p for name in CASES for p in check(palbrex, work, name)]
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
