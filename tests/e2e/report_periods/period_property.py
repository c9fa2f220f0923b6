#!/usr/bin/env python3
"""Completeness by period against the file itself, and the report's forms
against each other.

usage: period_property.py PALBREX GEN_SURFDAT WORKDIR

On generated networks (hourly and sub-hourly, with whole time steps left
out, see network.py), for periods of a month, a quarter and a year:
- every row of `--report --by=... --format=csv` is what this script counts
  from the file on its own (the calendar by Python's datetime, presence by
  the 9999s of each station line, absent steps from the stamps);
- the period rows add up to the whole-file figures: present to present,
  expected to time steps + absent;
- the JSON form, parsed, holds the CSV forms' figures, whole-file and by
  period;
- the HTML page holds a cell per CSV row with its figures (page_check.py).
Exits 0 when all holds; otherwise prints what differs and exits 1."""
import collections
import datetime
import io
import json
import os
import subprocess
import sys

import pandas

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from network import make_network  # noqa: E402
from page_check import page_problems  # noqa: E402

VARIABLES = ["wind", "temperature", "humidity", "clouds", "pressure"]
# Where each variable's tested value is among a station line's eight.
TESTED = {"wind": 0, "temperature": 4, "humidity": 5, "clouds": 3, "pressure": 6}
THRESHOLD = 90

problems = []


def run(palbrex, args):
    done = subprocess.run([palbrex, "--report"] + args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("palbrex --report %s: status %d: %s" % (" ".join(args), done.returncode, done.stderr))
    return done.stdout


def read_network(path):
    """Station IDs, and the time steps: (end stamp as a datetime, its
    calendar day, {series: present} per station)."""
    with open(path) as f:
        lines = f.read().split("\n")
    subhourly = lines[0][16:19] == "2.1"
    at = 3 + int(lines[1]) + (1 if subhourly else 0)
    n_stations = int(lines[at].split()[-1])
    ids = []
    while len(ids) < n_stations:
        at += 1
        ids += [int(i) for i in lines[at].split()]
    steps = []
    at += 1
    while at + n_stations < len(lines):
        fields = [int(v) for v in lines[at].split()]
        year, jday, hour, second = fields[4:8] if subhourly else fields + [0]
        day = datetime.date(year, 1, 1) + datetime.timedelta(days=jday - 1)
        stamp = datetime.datetime(year, 1, 1) + datetime.timedelta(days=jday - 1, hours=hour, seconds=second)
        stations = []
        for line in lines[at + 1:at + 1 + n_stations]:
            present = [float(v) != 9999 for v in line.split()]
            series = {v: present[TESTED[v]] for v in VARIABLES}
            series["joint"] = present[0] and present[1] and present[4]
            stations.append(series)
        steps.append((stamp, day, stations))
        at += 1 + n_stations
    return ids, subhourly, steps


def period_of(day, by):
    if by == "month":
        return "%04d-%02d" % (day.year, day.month)
    if by == "quarter":
        return "%04d-Q%d" % (day.year, (day.month - 1) // 3 + 1)
    return "%04d" % day.year


def expected_step(subhourly, steps):
    if not subhourly:
        return 3600
    lengths = collections.Counter((b[0] - a[0]).total_seconds() for a, b in zip(steps, steps[1:]))
    forward = [(-count, length) for length, count in lengths.items() if length > 0]
    return int(min(forward)[1]) if forward else None


def counted_rows(ids, subhourly, steps, by):
    """The period rows as the CSV form should write them."""
    step = expected_step(subhourly, steps)
    periods = collections.OrderedDict()
    for t, (stamp, day, stations) in enumerate(steps):
        p = periods.setdefault(period_of(day, by), {"first": stamp, "last": stamp, "steps": 0, "absent": 0,
                                                     "present": collections.Counter()})
        p["first"], p["last"] = min(p["first"], stamp), max(p["last"], stamp)
        p["steps"] += 1
        if t > 0 and step:
            gap = int((stamp - steps[t - 1][0]).total_seconds())
            p["absent"] += gap // step - 1 if gap >= 2 * step else 0
        for sid, series in zip(ids, stations):
            for name, present in series.items():
                p["present"][(sid, name)] += present
    rows = []
    for sid in ids:
        for name in VARIABLES + ["joint"]:
            for label in sorted(periods):
                p = periods[label]
                expected = p["steps"] + p["absent"]
                present = p["present"][(sid, name)]
                tenths = (present * 100 * 20 + expected) // (2 * expected)
                rows.append(",".join([str(sid), name, label, p["first"].isoformat(), p["last"].isoformat(),
                                      str(expected), str(present), str(p["absent"]), "%d.%d" % divmod(tenths, 10),
                                      "yes" if 100 * present >= THRESHOLD * expected else "no"]))
    return rows


def check_against_file(name, network, by, period_csv):
    rows = period_csv.splitlines()[1:]
    want = counted_rows(*network, by)
    if rows != want:
        diff = next(((a, b) for a, b in zip(rows, want) if a != b), (len(rows), len(want)))
        problems.append("%s by %s: the report %s, counted from the file %s" % (name, by, diff[0], diff[1]))


def check_sums(name, by, period_csv, whole_csv, joint_present):
    periods = pandas.read_csv(io.StringIO(period_csv))
    sums = periods.groupby(["station", "variable"])[["expected", "present", "absent"]].sum()
    whole = pandas.read_csv(io.StringIO(whole_csv)).set_index(["station", "variable"])
    for (station, variable), s in sums.iterrows():
        present = joint_present[station] if variable == "joint" else whole.loc[(station, variable), "present"]
        time_steps = whole.loc[(station, "wind"), "time_steps"]
        if s["present"] != present or s["expected"] != time_steps + s["absent"]:
            problems.append("%s by %s, %s %s: periods add up to present %d, expected %d (absent %d); the file: "
                            "present %d, time steps %d" % (name, by, station, variable, s["present"], s["expected"],
                                                           s["absent"], present, time_steps))


def csv_text(value):
    """A JSON value as the CSV form writes it."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "yes" if value else "no"
    if isinstance(value, float):
        return "%.1f" % value
    return str(value)


def check_json(name, document, whole_csv, period_csv):
    whole = {(r["station"], r["variable"]): r for r in pandas.read_csv(io.StringIO(whole_csv), dtype=str,
                                                                      keep_default_na=False).to_dict("records")}
    periods = period_csv.splitlines()[1:]
    columns = period_csv.splitlines()[0].split(",")
    from_json = []
    for station in document["stations"]:
        sid = str(station["station"])
        for series in station["series"]:
            if series["variable"] != "joint":
                row = whole[(sid, series["variable"])]
                for column, text in row.items():
                    if column in ("station", "variable"):
                        continue
                    if csv_text(series[column]) != text:
                        problems.append("%s JSON %s %s %s: %r, CSV %r" % (name, sid, series["variable"], column,
                                                                         series[column], text))
            for p in series["periods"]:
                cells = [sid, series["variable"]] + [csv_text(p[c]) for c in columns[2:]]
                from_json.append(",".join(cells))
    if from_json != periods:
        problems.append("%s: the JSON periods are not the CSV rows" % name)


def main():
    palbrex, gen_surfdat, work = sys.argv[1:4]
    for name, kwargs in [("hourly", dict(years=2, stations=20, seed=3)),
                         ("sub-hourly", dict(years=1, stations=5, seed=4, subhourly=True))]:
        path = os.path.join(work, name + ".dat")
        make_network(gen_surfdat, path, **kwargs)
        network = read_network(path)
        whole_csv = run(palbrex, ["--limit=6", "--format=csv", path])
        document = json.loads(run(palbrex, ["--limit=6", "--by=quarter", "--format=json", path]))
        joint_present = {s["station"]: s["series"][-1]["present"] for s in document["stations"]}
        by_csv = {}
        for by in ("month", "quarter", "year"):
            by_csv[by] = run(palbrex, ["--by=" + by, "--format=csv", path])
            check_against_file(name, network, by, by_csv[by])
            check_sums(name, by, by_csv[by], whole_csv, joint_present)
        check_json(name, document, whole_csv, by_csv["quarter"])
        for page_args, csv_args in [(["--format=html"], ["--by=month"]),
                                    (["--by=year", "--completeness=95", "--format=html"],
                                     ["--by=year", "--completeness=95"])]:
            page = run(palbrex, page_args + [path])
            period_csv = run(palbrex, csv_args + ["--format=csv", path])
            problems.extend("%s %s: %s" % (name, " ".join(page_args), p) for p in page_problems(page, period_csv))
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
