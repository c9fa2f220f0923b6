#!/usr/bin/env python3
"""Writes the report_* end-to-end cases: `palbrex --report` on the README's
example, on a sub-hourly file with a skipped and a repeated quarter hour, on
time steps cut short by a slash, and completeness by period (--by) on files
across a year's end (hours 0-23 and 1-24) and a sub-hourly one across a
quarter's end.

Every figure below is counted by hand from the files (the gap patterns are
drawn next to them); this script only lays the figures out in the report's
forms: the CSV rows, the aligned text (first column to the left, the others
to the right, two blanks between columns), and JSON (json.dumps, two blanks
a level).

Run from anywhere: python3 tests/e2e/cases/make_report_cases.py
It rewrites every report_<name>/ folder listed below and nothing else."""
import json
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


def percent(present, expected):
    """One decimal, rounded half up (half away from zero: never negative)."""
    return tenths(100 * present, expected)


def meets(present, expected, threshold):
    """threshold as a fraction (numerator, denominator) of a percent, exact."""
    num, den = threshold
    return 100 * present * den >= num * expected


def period_block(by, periods, present, threshold):
    """periods: [(label, first, last, expected, absent)]; present: the six
    series' present counts, one list per series, in period order."""
    rows = [[by] + [p[0] for p in periods], ["expected"] + [str(p[3]) for p in periods],
            ["absent"] + [str(p[4]) for p in periods]]
    for name, counts in zip(VARIABLES + ["joint"], present):
        rows.append([name] + [percent(c, p[3]) + (" " if meets(c, p[3], threshold) else "*")
                              for c, p in zip(counts, periods)])
    shown = "%d" % (threshold[0] // threshold[1]) if threshold[0] % threshold[1] == 0 else str(threshold[0] / threshold[1])
    return "\n" + table(rows) + "  * present in less than %s%% of the expected time steps\n" % shown


def text_form(name, limit, steps_line, stations, completeness=None):
    """completeness: (by, periods, {station: present}, threshold) as period_block takes them."""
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
        if completeness:
            by, periods, present, threshold = completeness
            out += period_block(by, periods, present[sid], threshold)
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


def period_csv(periods, present, threshold):
    out = "station,variable,period,first,last,expected,present,absent,percent,meets\n"
    for sid, all_present in present.items():
        for name, counts in zip(VARIABLES + ["joint"], all_present):
            for (label, first, last, expected, absent), c in zip(periods, counts):
                out += ",".join([str(sid), name, label, first, last, str(expected), str(c), str(absent),
                                 percent(c, expected), "yes" if meets(c, expected, threshold) else "no"]) + "\n"
    return out


def stamp_object(stamp):
    """A stamp written "year jday hour second" as JSON has it."""
    return None if stamp is None else dict(zip(["year", "jday", "hour", "second"], map(int, stamp.split())))


def json_form(name, subhourly, limit, steps, stations, completeness=None):
    """steps: (time steps, first, last, expected step, out of step, listed
    [(time step, stamp, previous, step)]); stations: [(id, [series], joint
    last with completeness)]; completeness: (by, threshold as JSON writes
    it, periods, {station: present}, threshold)."""
    count, first, last, expected_step, out_of_step, listed = steps
    doc = {"input": name, "subhourly": subhourly, "hour_limit": limit}
    doc.update({"time_steps": count, "first": stamp_object(first), "last": stamp_object(last),
                "expected_step": expected_step, "out_of_step": out_of_step,
                "out_of_step_listed": [{"time_step": t, "stamp": stamp_object(a), "previous": stamp_object(b),
                                        "step": d} for t, a, b, d in listed]})
    doc["completeness"] = None if completeness is None else {"by": completeness[0],
                                                             "threshold": completeness[1]}
    names = VARIABLES + (["joint"] if completeness else [])
    doc["stations"] = []
    for sid, all_series in stations:
        entries = []
        for k, (var, s) in enumerate(zip(names, all_series)):
            entry = {"variable": var, "time_steps": s["steps"], "present": s["steps"] - s["missing"],
                     "missing": s["missing"], "missing_percent": float(tenths(100 * s["missing"], s["steps"])),
                     "gaps": s["gaps"], "longest_gap": s["longest"], "longest_gap_start": stamp_object(s["start"]),
                     "mean_gap": float(tenths(s["missing"], s["gaps"]))}
            entry.update(zip(["gaps_1", "gaps_2", "gaps_3", "gaps_4_6", "gaps_7_12", "gaps_13_24", "gaps_25_72",
                              "gaps_over_72"], s["bins"]))
            fill = s["fill"] if limit is not None and var != "joint" else (None,) * 4
            entry.update(zip(["fillable_gaps", "fillable_steps", "left_gaps", "left_steps"], fill))
            if completeness:
                _, _, periods, present, threshold = completeness
                entry["periods"] = [{"period": label, "first": f, "last": l, "expected": e, "present": c,
                                     "absent": a, "percent": float(percent(c, e)), "meets": meets(c, e, threshold)}
                                    for (label, f, l, e, a), c in zip(periods, present[sid][k])]
            entries.append(entry)
        doc["stations"].append({"station": sid, "series": entries})
    return json.dumps(doc, indent=2) + "\n"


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

# --- Completeness by period -------------------------------------------------
# A period's expected time steps are those the file holds in it and the
# absent ones laid to it: where two stamps in a row are k expected steps
# apart, the k - 1 between them are absent, and belong to the period of the
# later one. A time step is of the period of its own year and Julian day,
# whatever its hour. present / expected in percent, one decimal; a period
# meets the threshold P when 100 x present >= P x expected.
THRESHOLD_90 = (90, 1)
THRESHOLD_75 = (75, 1)
STATION_LINE = " %s %s    0    5 %s   80 %s    0"


def station_line(speed, direction, temperature, pressure="1013.000"):
    return STATION_LINE % (speed, direction, temperature, pressure)


def hourly_file(title, last_stamp, steps):
    """steps: [(stamp text, [station lines])]."""
    lines = ["SURF.DAT        2.0             " + title, "   1", "Across the end of a year", "NONE",
             "  1998 365  20  %s     0   %d" % (last_stamp, len(steps[0][1])), " ".join(str(s) for s in (101, 202)[:len(steps[0][1])])]
    for stamp, stations in steps:
        lines.append(stamp)
        lines.extend(stations)
    return "\n".join(lines) + "\n"


# Hours 0-23, two stations. Time steps (hour 24 is written 0 of the next day):
#   1998 365 20 21 22 23 | 1999 1 0 1 . . 4 5 6 7 8 9 10 11
# 4 in 1998, and in 1999 10, with hours 2 and 3 absent (1 to 4 is three
# steps: two absent, laid to 1999): 12 expected. The first period starts at
# the file's first time step, hour 20: the hours of 1998 before it are not
# the file's, so not expected.
# Station 101 ('.' present, 'M' missing; 1998 | 1999):
#   wind speed   .M.. | ..........   1998: 3 of 4 75.0; 1999: 10 of 12 83.3
#   direction    .MM. | ..........   (missing at 21 with the speed, at 22 alone)
#   temperature  .... | .....M....   (1999 1 7)    1998 100.0; 1999: 9 of 12 75.0
#   humidity, clouds, pressure all present          1998 100.0; 1999 10 of 12 83.3
#   joint (speed, direction and temperature present):
#                .MM. | .....M....   1998: 2 of 4 50.0; 1999: 9 of 12 75.0
# Station 202: all present: 100.0 and 83.3, joint too.
# At 90: only 1998's 100.0 meet it. At 75: everything but joint in 1998
# (50.0); 1998's wind and 1999's temperature and joint exactly at 75.0
# (100 x 3 = 75 x 4, 100 x 9 = 75 x 12).
TEMP = " 273.150"
GONE = "9999.000"
YEAR_END_HOURS = ["1998 365 %d" % h for h in (20, 21, 22, 23)] + ["1999 1 %d" % h for h in (0, 1, 4, 5, 6, 7, 8, 9, 10, 11)]
YEAR_END_101 = [station_line("   2.000", " 180.000", TEMP), station_line(GONE, GONE, TEMP), station_line("   2.000", GONE, TEMP),
                station_line("   2.000", " 180.000", TEMP)] + \
               [station_line("   2.000", " 180.000", GONE if h == 7 else TEMP) for h in (0, 1, 4, 5, 6, 7, 8, 9, 10, 11)]


def year_end_file():
    steps = [(stamp, [YEAR_END_101[t], station_line("   1.000", "  90.000", TEMP)]) for t, stamp in enumerate(YEAR_END_HOURS)]
    return hourly_file("Year end, hours 0-23", "1999   1  11", steps)


year_end_stations = [
    (101, [series(14, 1, 1, 1, "1998 365 21", [1, 0, 0, 0, 0, 0, 0, 0]),
           series(14, 1, 1, 1, "1999 1 7", [1, 0, 0, 0, 0, 0, 0, 0]), full(14), full(14), full(14)]),
    (202, [full(14)] * 5),
]
year_end_steps = ("Time steps: 14 (hourly), first 1998 365 20, last 1999 1 11\n"
                  "Out of step: 1 (expected step 3600 s), the first:\n"
                  + table([["time step 7:", "1999 1 4", "after", "1999 1 1", "+10800 s"]]))
YEAR_END_PRESENT = {101: [[3, 10], [4, 9], [4, 10], [4, 10], [4, 10], [2, 9]], 202: [[4, 10]] * 6}


def year_end_periods(labels):
    return [(labels[0], "1998-12-31T20:00:00", "1998-12-31T23:00:00", 4, 0),
            (labels[1], "1999-01-01T00:00:00", "1999-01-01T11:00:00", 12, 2)]


# Hours 1-24, one station: 1998 365 21 22 23 24, then 1999 1 1 2 3. Hour 24
# of 31 December is of 1998 (and of its fourth quarter), though on the clock
# it is 1 January 00:00; one hour on is 1999 1 1: no step absent.
# Station 101: temperature missing at hour 24: 1998 3 of 4 75.0 (joint too);
# 1999 3 of 3. Everything else present.
def hours_1_24_file():
    stamps = ["1998 365 %d" % h for h in (21, 22, 23, 24)] + ["1999 1 %d" % h for h in (1, 2, 3)]
    steps = [(stamp, [station_line("   2.000", " 180.000", GONE if stamp == "1998 365 24" else TEMP)]) for stamp in stamps]
    return hourly_file("Year end, hours 1-24", "1999   1   3", steps)


hours_1_24_periods = [("1998-Q4", "1998-12-31T21:00:00", "1999-01-01T00:00:00", 4, 0),
                      ("1999-Q1", "1999-01-01T01:00:00", "1999-01-01T03:00:00", 3, 0)]
HOURS_1_24_PRESENT = {101: [[4, 3], [3, 3], [4, 3], [4, 3], [4, 3], [3, 3]]}


# Sub-hourly, one station, across the end of the first quarter of 2010 (day
# 90 is 31 March). Time steps by their end stamps:
#   1 90 23:900  2 90 23:1800  3 90 23:2700  4 90 23:3600 (of 31 March, so
#   of the first quarter, though on the clock 1 April 00:00)
#   5 91 0:1800 (1800 s after 4: one quarter hour absent, laid to Q2)
#   6 91 0:2700  7 91 0:3600  8 91 1:900
# The step seen most often is 900 s (6 of 7). Q1: 4 expected; Q2: 4 + 1.
# Station 101:
#   wind speed  ....|.M..   Q1 4 of 4 100.0; Q2 3 of 5 60.0
#   direction   ....|...M
#   pressure    M...|....   Q1 3 of 4 75.0; Q2 4 of 5 80.0
#   others all present: Q1 100.0, Q2 80.0
#   joint       ....|.M.M   Q1 100.0; Q2 2 of 5 40.0
QUARTER_END = [((90, 23, 0), (90, 23, 900)), ((90, 23, 900), (90, 23, 1800)), ((90, 23, 1800), (90, 23, 2700)),
               ((90, 23, 2700), (90, 23, 3600)), ((91, 0, 900), (91, 0, 1800)), ((91, 0, 1800), (91, 0, 2700)),
               ((91, 0, 2700), (91, 0, 3600)), ((91, 1, 0), (91, 1, 900))]


def quarter_end_file():
    lines = ["SURF.DAT        2.1             Sub-hourly test", "   1", "Quarter hours across a quarter's end",
             "NONE", "UTC+0000", "  2010  90  23     0  2010  91   1   900   1", "  101"]
    for t, ((bd, bh, bs), (ed, eh, es)) in enumerate(QUARTER_END):
        lines.append("2010 %d %d %d 2010 %d %d %d" % (bd, bh, bs, ed, eh, es))
        lines.append(station_line(GONE if t == 5 else "   2.000", GONE if t == 7 else " 180.000", TEMP,
                                  GONE if t == 0 else "1013.000"))
    return "\n".join(lines) + "\n"


quarter_end_periods = [("2010-Q1", "2010-03-31T23:15:00", "2010-04-01T00:00:00", 4, 0),
                       ("2010-Q2", "2010-04-01T00:30:00", "2010-04-01T01:15:00", 5, 1)]
QUARTER_END_PRESENT = {101: [[4, 3], [4, 4], [4, 4], [4, 4], [3, 4], [4, 2]]}
quarter_end_series = [
    series(8, 1, 1, 1, "2010 91 0 2700", [1, 0, 0, 0, 0, 0, 0, 0]), full(8), full(8), full(8),
    series(8, 1, 1, 1, "2010 90 23 900", [1, 0, 0, 0, 0, 0, 0, 0]),
    series(8, 2, 2, 1, "2010 91 0 2700", [2, 0, 0, 0, 0, 0, 0, 0]),  # joint
]
quarter_end_steps = (8, "2010 90 23 900", "2010 91 1 900", 900, 1, [(5, "2010 91 0 1800", "2010 90 23 3600", 1800)])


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
    # With --substitute the two columns of what a run would substitute are
    # there, also when the number is 0 (a script's columns do not hang on
    # it): nothing is substituted, so 0 and 0, and the linear figures are
    # those of -l 3.
    linear = csv_form(sub_stations, with_fill=True).splitlines()
    write_case_folder("report_substitute_zero_csv", stdin=None, status=0, files={"in.dat": sub}, expect={},
                      args=["--report", "--format=csv", "-l", "3", "--substitute=0", "in.dat"],
                      stdout="".join([linear[0] + ",substitutable_gaps,substitutable_steps\n"] +
                                     [row + ",0,0\n" for row in linear[1:]]))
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
    write_case_folder("report_periods_year_end_text", stdin=None, status=0, files={"in.dat": year_end_file()},
                      expect={}, args=["--report", "--by=year", "in.dat"],
                      stdout=text_form("in.dat", None, year_end_steps, year_end_stations,
                                       ("year", year_end_periods(["1998", "1999"]), YEAR_END_PRESENT, THRESHOLD_90)))
    write_case_folder("report_periods_year_end_csv_75", stdin=None, status=0, files={"in.dat": year_end_file()},
                      expect={}, args=["--report", "--by=month", "--completeness=75", "--format=csv", "in.dat"],
                      stdout=period_csv(year_end_periods(["1998-12", "1999-01"]), YEAR_END_PRESENT, THRESHOLD_75))
    write_case_folder("report_periods_hours_1_24_csv", stdin=None, status=0, files={"in.dat": hours_1_24_file()},
                      expect={}, args=["--report", "--by=quarter", "--format=csv", "in.dat"],
                      stdout=period_csv(hours_1_24_periods, HOURS_1_24_PRESENT, THRESHOLD_90))
    write_case_folder("report_periods_subhourly_json", stdin=None, status=0, files={"in.dat": quarter_end_file()},
                      expect={}, args=["--report", "--by=quarter", "--completeness=62.5", "--format=json", "in.dat"],
                      stdout=json_form("in.dat", True, None, quarter_end_steps, [(101, quarter_end_series)],
                                       ("quarter", 62.5, quarter_end_periods, QUARTER_END_PRESENT, (625, 10))))
    write_case_folder("report_periods_subhourly_csv", stdin=None, status=0, files={"in.dat": quarter_end_file()},
                      expect={}, args=["--report", "--by=quarter", "--format=csv", "in.dat"],
                      stdout=period_csv(quarter_end_periods, QUARTER_END_PRESENT, THRESHOLD_90))


if __name__ == "__main__":
    main()
