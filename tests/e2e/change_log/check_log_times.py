#!/usr/bin/env python3
"""Reads a change log as a script or a spreadsheet would: with Python's csv
module and with pandas, whose to_datetime must read every time.

usage: check_log_times.py LOG
Each row's time must be 1 January of its year, then its day, hour and
seconds counted on from there; its role and reason must be names the log
uses, and `filled` must say yes exactly where the reason is filled. Prints
the number of rows and of each reason; exits 1 at the first row that is not
so.
"""
import collections
import csv
import datetime
import sys

import pandas

HEADER = ["station", "variable", "year", "jday", "hour", "second", "field", "old", "new", "filled", "time", "role",
          "reason"]
REASONS = {"filled", "too_long", "leading", "open_at_end", "end_value_missing"}


def main(path):
    with open(path, newline="") as fh:
        reader = csv.reader(fh)
        header = next(reader)
        rows = list(reader)
    if header != HEADER:
        sys.exit("header: %s" % header)
    times = pandas.to_datetime(pandas.read_csv(path, dtype=str)["time"], format="%Y-%m-%dT%H:%M:%S")
    if times.isna().any():
        sys.exit("a time pandas cannot read")
    reasons = collections.Counter()
    for number, (row, time) in enumerate(zip(rows, times), start=2):
        cell = dict(zip(HEADER, row))
        expected = datetime.datetime(int(cell["year"]), 1, 1) + datetime.timedelta(
            days=int(cell["jday"]) - 1, hours=int(cell["hour"]), seconds=int(cell["second"] or 0))
        if time.to_pydatetime() != expected:
            sys.exit("line %d: time %s, expected %s" % (number, cell["time"], expected))
        if cell["role"] not in ("missing", "closing") or cell["reason"] not in REASONS:
            sys.exit("line %d: role %s, reason %s" % (number, cell["role"], cell["reason"]))
        if (cell["filled"] == "yes") != (cell["reason"] == "filled"):
            sys.exit("line %d: filled %s, reason %s" % (number, cell["filled"], cell["reason"]))
        reasons[cell["reason"]] += 1
    print("%d rows: %s" % (len(rows), ", ".join("%s %d" % item for item in sorted(reasons.items()))))


if __name__ == "__main__":
    main(sys.argv[1])
