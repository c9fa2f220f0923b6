#!/usr/bin/env python3
"""Writes the report_* end-to-end cases: `palbrex --report` on the README's
example, on a sub-hourly file with a skipped and a repeated quarter hour, and
on time steps cut short by a slash.

Every figure below is counted by hand from the files (the gap patterns are
drawn next to them); this script only lays the figures out in the report's
two forms: the CSV rows, and the aligned text (first column to the left,
the others to the right, two blanks between columns).

Run from anywhere: python3 tests/e2e/cases/make_report_cases.py
It rewrites every report_<name>/ folder listed below and nothing else."""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ folder among the cases
from case_folder import write_case_folder  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
VARIABLES = ["wind", "temperature", "humidity", "clouds", "pressure"]
BIN_HEADS = ["1", "2", "3", "4-6", "7-12", "13-24", "25-72", ">72"]


def series(steps, missing=0, gaps=0, longest=0, start=None, bins=None, fill=None):
    """fill: (filled gaps, filled steps, left gaps, left steps) for the case's limit."""
    return dict(steps=steps, missing=missing, gaps=gaps, longest=longest, start=start,
                bins=bins or [0] * 8, fill=fill)


def tenths(numerator, denominator):
    if denominator == 0:
        return "0.0"
    t = (numerator * 20 + denominator) // (2 * denominator)
    return "%d.%d" % (t // 10, t % 10)


def table(rows):
    widths = [max(len(r[c]) for r in rows if c < len(r)) for c in range(max(len(r) for r in rows))]
    lines = []
    for r in rows:
        line = "  " + r[0].ljust(widths[0])
        for c in range(1, len(r)):
            line += "  " + r[c].rjust(widths[c])
        lines.append(line.rstrip() + "\n")
    return "".join(lines)


def text_form(name, limit, steps_line, stations):
    out = "Gap inventory of %s" % name
    if limit is not None:
        out += ", with what hour limit %d would fill" % limit
    out += "\n" + steps_line
    for sid, all_series in stations:
        out += "\nStation %d\n" % sid
        rows = [["variable", "time steps", "present", "missing", "missing %", "gaps", "longest gap", "starts at",
                 "mean gap"]]
        for var, s in zip(VARIABLES, all_series):
            rows.append([var, str(s["steps"]), str(s["steps"] - s["missing"]), str(s["missing"]),
                         tenths(100 * s["missing"], s["steps"]), str(s["gaps"]), str(s["longest"]),
                         s["start"] or "-", tenths(s["missing"], s["gaps"])])
        out += table(rows) + "\n"
        head = ["gap lengths"] + BIN_HEADS
        if limit is not None:
            head += ["filled gaps", "filled steps", "left gaps", "left steps"]
        rows = [head]
        for var, s in zip(VARIABLES, all_series):
            rows.append([var] + [str(b) for b in s["bins"]] + ([str(f) for f in s["fill"]] if limit is not None else []))
        out += table(rows)
    return out


def csv_form(stations, with_fill):
    out = ("station,variable,time_steps,present,missing,missing_percent,gaps,longest_gap,mean_gap,gaps_1,gaps_2,"
           "gaps_3,gaps_4_6,gaps_7_12,gaps_13_24,gaps_25_72,gaps_over_72,fillable_gaps,fillable_steps,left_gaps,"
           "left_steps\n")
    for sid, all_series in stations:
        for var, s in zip(VARIABLES, all_series):
            cells = [str(sid), var, str(s["steps"]), str(s["steps"] - s["missing"]), str(s["missing"]),
                     tenths(100 * s["missing"], s["steps"]), str(s["gaps"]), str(s["longest"]),
                     tenths(s["missing"], s["gaps"])] + [str(b) for b in s["bins"]]
            cells += [str(f) for f in s["fill"]] if with_fill else ["", "", "", ""]
            out += ",".join(cells) + "\n"
    return out


def full(steps, fill=(0, 0, 0, 0)):
    return series(steps, fill=fill)


# --- The README's example, examples/surf.dat, 48 hourly time steps ------------
# Station 23188, wind speed (hour 0 of day 1 first, '.' present, 'M' missing):
#   .....MM.......MMMMMMM......MM...................
#   gaps of 2 (day 1 hour 5), 7 (day 1 hour 14), 2 (day 2 hour 3); the two-hour
#   gaps close within the limit of 4 (2 + 1 <= 4) and have directions at both
#   ends; the seven-hour one does not (7 + 1 > 4).
# Station 72519, temperature: ..........MMM......... (3 hours from day 1
#   hour 10; 3 + 1 <= 4, filled).
# Everything else is present. 11 of 48 is 22.9 %, 3 of 48 is 6.25 %, 6.3.
example_stations = [
    (23188, [series(48, 11, 3, 7, "1998 1 14", [0, 2, 0, 0, 1, 0, 0, 0], (2, 4, 1, 7)),
             full(48), full(48), full(48), full(48)]),
    (72519, [full(48), series(48, 3, 1, 3, "1998 1 10", [0, 0, 1, 0, 0, 0, 0, 0], (1, 3, 0, 0)),
             full(48), full(48), full(48)]),
    (94847, [full(48)] * 5),
]
example_steps = "Time steps: 48 (hourly), first 1998 1 0, last 1998 2 23\nOut of step: 0 (expected step 3600 s)\n"

# --- A sub-hourly file: ten quarter hours, one skipped and one repeated ------
# Time steps by their end stamps: 13:900 13:1800 13:2700 13:3600 14:1800 (a
# quarter skipped: +1800 s) 14:2700 14:3600 14:3600 (repeated: 0 s) 15:900
# 15:1800. The step seen most often is 900 s (7 of the 9 steps).
SUB_STEPS = [((13, 0), (13, 900)), ((13, 900), (13, 1800)), ((13, 1800), (13, 2700)), ((13, 2700), (13, 3600)),
             ((14, 900), (14, 1800)), ((14, 1800), (14, 2700)), ((14, 2700), (14, 3600)), ((14, 2700), (14, 3600)),
             ((15, 0), (15, 900)), ((15, 900), (15, 1800))]
M = 9999
# Station 101:
#   wind speed   MM.M.M.MM.  directions at the present speeds: 90, 9999, 180, 200
#     gaps: 1-2 (leading: left), 4 (closes on direction 9999: left), 6 (starts
#     from direction 9999: left), 8-9 (180 to 200, 2 + 1 <= 3: filled)
#   temperature  ..M.....MM  gap 3 filled (1 + 1 <= 3), 9-10 open at the end: left
#   humidity     ..........
#   clouds       ...MMMMM..  gap 4-8, 5 + 1 > 3: left
#   pressure     ..........
# Station 202: pressure missing throughout (one gap, open at both ends: left).
SUB_WIND = [(M, M), (M, M), (2.0, 90), (M, M), (2.5, M), (M, 120), (3.0, 180), (M, M), (M, M), (3.5, 200)]
SUB_TEMP = [280.0, 280.5, M, 281.5, 282.0, 282.5, 283.0, 283.5, M, M]
SUB_COVER = [5, 5, 5, M, M, M, M, M, 6, 6]


def subhourly_file():
    lines = ["SURF.DAT        2.1             Sub-hourly test",
             "   1",
             "Quarter-hour observations with a skipped quarter and a repeated one",
             "NONE",
             "UTC+0000",
             "  2010   5  13     0  2010   5  15     0   2",
             "  101 202"]
    for i, ((bh, bs), (eh, es)) in enumerate(SUB_STEPS):
        lines.append("2010 5 %d %d 2010 5 %d %d" % (bh, bs, eh, es))
        speed, direction = SUB_WIND[i]
        lines.append(" %s %s 10 %s %s 70 1010.0 0" % (speed, direction, SUB_COVER[i], SUB_TEMP[i]))
        lines.append(" 1.0 45.0 20 3 275.0 80 %d 0" % M)
    return "\n".join(lines) + "\n"


sub_stations = [
    (101, [series(10, 6, 4, 2, "2010 5 13 900", [2, 2, 0, 0, 0, 0, 0, 0], (1, 2, 3, 4)),
           series(10, 3, 2, 2, "2010 5 15 900", [1, 1, 0, 0, 0, 0, 0, 0], (1, 1, 1, 2)),
           full(10),
           series(10, 5, 1, 5, "2010 5 13 3600", [0, 0, 0, 1, 0, 0, 0, 0], (0, 0, 1, 5)),
           full(10)]),
    (202, [full(10), full(10), full(10), full(10),
           series(10, 10, 1, 10, "2010 5 13 900", [0, 0, 0, 0, 1, 0, 0, 0], (0, 0, 1, 10))]),
]
sub_steps = ("Time steps: 10 (sub-hourly), first 2010 5 13 900, last 2010 5 15 1800\n"
             "Out of step: 2 (expected step 900 s), the first:\n"
             + table([["time step 5:", "2010 5 14 1800", "after", "2010 5 13 3600", "+1800 s"],
                      ["time step 8:", "2010 5 14 3600", "after", "2010 5 14 3600", "0 s"]]))

# --- Time steps cut short by a slash: what a line leaves out keeps the values
# of the time step before (as the fill reads it) ----------------------------
# One station, five hourly steps:
#   1  1998 1 0   temperature 270.0
#   2  1998 1 1   temperature missing
#   3  1998 1 /   the hour and every value of step 2: 1998 1 1, missing
#   4  1998 1 3   "2.0 /": a wind speed, the rest of step 3: missing
#   5  1998 1 4   temperature 271.0
# Steps between the stamps: 3600, 0, 7200, 3600 s; 3600 s the most often.
# Temperature .MMM. : one gap of 3 from 1998 1 1, 3 + 1 <= 4: filled.
SLASH_LINE = "    2.500  140.000    0    0  %s   80 1013.000    0"


def slash_file():
    lines = ["SURF.DAT        2.0             Slash test",
             "   1",
             "Time steps cut short by a slash",
             "NONE",
             "  1998   1   0  1998   1   4     0   1",
             "  101",
             "1998 1 0", SLASH_LINE % " 270.000",
             "1998 1 1", SLASH_LINE % "9999.000",
             "1998 1 /",
             "1998 1 3", " 2.0 /",
             "1998 1 4", SLASH_LINE % " 271.000"]
    return "\n".join(lines) + "\n"


slash_stations = [(101, [full(5), series(5, 3, 1, 3, "1998 1 1", [0, 0, 1, 0, 0, 0, 0, 0], (1, 3, 0, 0)),
                         full(5), full(5), full(5)])]
slash_steps = ("Time steps: 5 (hourly), first 1998 1 0, last 1998 1 4\n"
               "Out of step: 2 (expected step 3600 s), the first:\n"
               + table([["time step 3:", "1998 1 1", "after", "1998 1 1", "0 s"],
                        ["time step 4:", "1998 1 3", "after", "1998 1 1", "+7200 s"]]))


def main():
    with open(os.path.join(HERE, "..", "..", "..", "examples", "surf.dat")) as f:
        example = f.read()
    write_case_folder("report_example_text", stdin=None, status=0, files={"surf.dat": example}, expect={},
                      args=["--report", "--limit=4", "surf.dat"],
                      stdout=text_form("surf.dat", 4, example_steps, example_stations))
    write_case_folder("report_example_csv_without_limit", stdin=None, status=0, files={"surf.dat": example},
                      expect={}, args=["--report", "--format=csv", "surf.dat"],
                      stdout=csv_form(example_stations, with_fill=False))
    sub = subhourly_file()
    write_case_folder("report_subhourly_jump_text", stdin=None, status=0, files={"in.dat": sub}, expect={},
                      args=["--limit", "3", "--report", "in.dat"],
                      stdout=text_form("in.dat", 3, sub_steps, sub_stations))
    write_case_folder("report_subhourly_jump_csv", stdin=None, status=0, files={"in.dat": sub}, expect={},
                      args=["--report", "--format", "csv", "-l", "3", "in.dat"],
                      stdout=csv_form(sub_stations, with_fill=True))
    bad = example.replace("SURF.DAT        2.0", "surf.dat        2.0", 1)
    write_case_folder("report_header_refused", stdin=None, status=1, files={"in.dat": bad}, expect={},
                      args=["--report", "in.dat"], stdout="",
                      stderr=[" PROCHD:  Invalid SURF.DAT file", " Dataset name found = surf.dat        "])
    write_case_folder("report_missing_input", stdin=None, status=8, files={}, expect={},
                      args=["--report", "missing.dat"], stdout="",
                      stderr=["palbrex: file not found, but opened with status 'old' (unit 9, file 'missing.dat')"])
    header_only = "".join(example.splitlines(keepends=True)[:7])
    write_case_folder("report_header_only", stdin=None, status=0, files={"in.dat": header_only}, expect={},
                      args=["--report", "-l", "4", "in.dat"],
                      stdout=text_form("in.dat", 4, "Time steps: 0 (hourly)\nOut of step: 0 (expected step 3600 s)\n",
                                       [(sid, [full(0)] * 5) for sid in (23188, 72519, 94847)]))
    write_case_folder("report_slash_keeps_step_before", stdin=None, status=0, files={"in.dat": slash_file()},
                      expect={}, args=["--report", "--limit=4", "in.dat"],
                      stdout=text_form("in.dat", 4, slash_steps, slash_stations))
    cut = example[:example.index("1998   1   3")] + "1998 1 3\n 2.0 9999\n"
    # A time step cut short ends the report as it ends a fill, before any of it is written.
    write_case_folder("report_cut_time_step", stdin=None, status=12, files={"in.dat": cut}, expect={},
                      args=["--report", "--format=csv", "in.dat"], stdout="",
                      stderr=["palbrex: end of file met by a read, before the time step was complete (unit 9, "
                              "file 'in.dat')"])


if __name__ == "__main__":
    main()
