"""Reads a run's change log into its rows, each found by series, time step
and field."""
import csv
import io

HEADER = ["station", "variable", "year", "jday", "hour", "second", "field", "old", "new", "filled", "time", "role",
          "reason", "donor"]


def stamp(row):
    """A row's time step as surfdat_read.TimeStep.stamp gives it."""
    second = int(row["second"]) if row["second"] else None
    return int(row["year"]), int(row["jday"]), int(row["hour"]), second


def read_change_log(path):
    """{(station ID, variable, stamp, field): row}. Refuses a log of
    another layout, and one that names a value twice."""
    with open(path, newline="") as fh:
        text = fh.read()
    if "\r" in text:
        raise ValueError("%s: lines must end in LF alone" % path)
    reader = csv.reader(io.StringIO(text, newline=""))
    header = next(reader)
    if header != HEADER:
        raise ValueError("%s: header %s, expected %s" % (path, ",".join(header), ",".join(HEADER)))
    rows = {}
    for number, values in enumerate(reader, start=2):
        row = dict(zip(HEADER, values))
        if len(values) != len(HEADER):
            raise ValueError("%s: line %d has %d fields" % (path, number, len(values)))
        key = (int(row["station"]), row["variable"], stamp(row), row["field"])
        if key in rows:
            raise ValueError("%s: line %d names a value named before (time stamps must not repeat)" % (path, number))
        row["line"] = number
        rows[key] = row
    return rows
