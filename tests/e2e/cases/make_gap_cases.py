#!/usr/bin/env python3
"""Writes the gap_* end-to-end cases (gap filling by interpolation in time).

Run from anywhere: python3 tests/e2e/cases/make_gap_cases.py
It rewrites every gap_<name>/ folder listed below and nothing else.

Every expected station line is built from literal decimal values by the
record layout alone:
  * reals: F8.3 of the exact 32-bit value of the literal, rounded half to
    even at the third decimal;
  * integers: I4, right-justified.
Unchanged values come from the input tokens themselves; the interpolated
values are literals worked out by hand (the arithmetic is written out next
to each case), or, for a long stretch, computed here by the same stored
arithmetic (real_ramp).  A stretch's closing time step is observed data and
is written as read.  No program code is called.

Input files use LF line ends; every line the program writes ends in CR LF.
"""

from decimal import Decimal, ROUND_HALF_EVEN

import sys

sys.dont_write_bytecode = True  # no __pycache__ folder among the cases
from case_folder import write_case_folder  # noqa: E402
from surf_text import (ADDED, CRLF, FIELD_COLUMNS, FIELDS, KINDS, LABELS, LOG_FIELDS, MI, SEPARATORS, VARIABLE_NAMES, F, I, M,  # noqa: E402
                       clock, f32, header, station_line, stored, summary, time_line)

# --------------------------------------------------------------------------
# Case writer
# --------------------------------------------------------------------------


def write_case(name, ids, stn_id, limit, var_type, steps, fills, blocks,
               subhourly=False, changes_only_twin=False, warnings=()):
    """steps: list of (time tuple, [station token string per station]).
    fills: {step number (1-based): {station position (1-based):
            {field: literal}}} -- the hand-worked rewritten values.
    blocks: list of lists of step numbers, one list per gap block of the
            list file, in the order written."""
    assert name.startswith("gap_")
    # The closing time step of a stretch keeps its values as read.
    for block in blocks:
        assert block[-1] not in fills, name
    hin, hout = header(ids, stn_id, var_type, subhourly)

    inp = list(hin)
    for t, rows in steps:
        assert len(rows) == len(ids)
        inp.append(" ".join(str(v) for v in t))
        inp += rows

    def out_step(n):
        t, rows = steps[n - 1]
        lines = [time_line(t, subhourly)]
        for pos, row in enumerate(rows, 1):
            tokens = row.split()
            for field, lit in fills.get(n, {}).get(pos, {}).items():
                k = FIELDS[field]
                if KINDS[k] == "R":
                    # a hand-worked literal given to three decimals must
                    # come back from its own F8.3 unchanged
                    assert Decimal(F(lit).strip()) == Decimal(lit), lit
                tokens[k] = lit
            lines.append(station_line(tokens))
        return lines

    out = list(hout)
    for n in range(1, len(steps) + 1):
        out += out_step(n)

    lst = summary(stn_id, limit, var_type)
    for block in blocks:
        lst += SEPARATORS
        for n in block:
            lst += out_step(n)

    files = {"in.dat": "\n".join(inp) + "\n"}
    expect = {"out.dat": "".join(l + CRLF for l in out), "out.dat.lst": "".join(l + CRLF for l in lst)}
    write_case_folder(name, stdin="in.dat\nout.dat\n%d\n%d\n%d\n" % (stn_id, limit, var_type), status=0,
                      args=["--quiet", "--station", str(stn_id), "-l", str(limit), "--variable=%d" % var_type,
                            "in.dat", "out.dat"],
                      files=files, expect=expect)

    # The same run with a change log, from the same hand-worked values: one
    # row per owned field of every time step of every block.
    position = max(i for i, v in enumerate(ids, 1) if v == stn_id)
    owned = LOG_FIELDS[var_type]
    rows = ["station,variable,year,jday,hour,second,field,old,new,filled,time,role,reason"]
    tally = {True: [0, 0], False: [0, 0]}  # filled: [gaps, missing time steps]
    for block in blocks:
        filled = any(n in fills for n in block)
        closing_tokens = steps[block[-1] - 1][1][position - 1].split()
        closed = closing_tokens[FIELDS[owned[0][0]]] not in (M, MI)
        tally[filled][0] += 1
        tally[filled][1] += len(block) - 1 if closed else len(block)
        why = reason(block, closed, filled, limit)
        for n in block:
            t = steps[n - 1][0]
            year, jday, hour, second = (t[4], t[5], t[6], t[7]) if subhourly else (t[0], t[1], t[2], "")
            old_line = station_line(steps[n - 1][1][position - 1].split())
            new_line = out_step(n)[position]
            role = "closing" if closed and n == block[-1] else "missing"
            for field, log_name in owned:
                k = FIELDS[field]
                cols = slice(1 + 9 * k, 9 + 9 * k) if k < 2 else FIELD_COLUMNS[k]
                rows.append(",".join([str(stn_id), VARIABLE_NAMES[var_type], str(int(year)), str(int(jday)),
                                      str(int(hour)), second if second == "" else str(int(second)), log_name,
                                      old_line[cols].strip(), new_line[cols].strip(), "yes" if filled else "no",
                                      clock(year, jday, hour, second), role, why]))
    def counted(n, thing):
        return "%d %s%s" % (n, thing, "" if n == 1 else "s")
    line = "palbrex: %s at station %d: %s filled (%s), %d left as they were (%s); wrote out.dat, out.dat.lst and " \
        "changes.csv" % (VARIABLE_NAMES[var_type], stn_id, counted(tally[True][0], "gap"),
                         counted(tally[True][1], "time step"), tally[False][0], counted(tally[False][1], "time step"))
    write_case_folder("log_" + name[len("gap_"):], stdin=None, status=0,
                      args=["-s", str(stn_id), "-l", str(limit), "-t", VARIABLE_NAMES[var_type],
                            "--log", "changes.csv", "in.dat", "out.dat"],
                      files=files, expect=dict(expect, **{"changes.csv": "".join(r + "\n" for r in rows)}),
                      args_stderr=["palbrex: warning: " + w for w in warnings] + [line])
    if changes_only_twin:
        # The rows whose old and new values differ (columns 8 and 9).
        changed = [rows[0]] + [r for r in rows[1:] if r.split(",")[7] != r.split(",")[8]]
        write_case_folder("log_changes_only_" + name[len("gap_"):], stdin=None, status=0,
                          args=["-s", str(stn_id), "-l", str(limit), "-t", VARIABLE_NAMES[var_type],
                                "--log", "changes.csv", "--log-changes-only", "in.dat", "out.dat"],
                          files=files, expect=dict(expect, **{"changes.csv": "".join(r + "\n" for r in changed)}),
                          args_stderr=[line])


def reason(block, closed, filled, limit):
    """Why the change log says a block was left, first reason first: a gap
    at the file's first time step, then one longer than the limit (its
    closing time step counted), then one the input ended inside, then a
    missing value at an end."""
    if block[0] == 1:
        return "leading"
    if filled:
        return "filled"
    gap_count = len(block) if closed else len(block) + 1
    if gap_count > limit:
        return "too_long"
    return "end_value_missing" if closed else "open_at_end"


def hours(first, last):
    return [("1995", "1", str(h)) for h in range(first, last + 1)]


def real_ramp(last, closing, gap_count):
    """The F8.3 texts a linear fill writes in the missing time steps
    1 .. gap_count - 1 between the literals `last` and `closing`: weight
    1/gap_count, difference and step each stored, then last + i * step
    stored."""
    weight = stored(1.0 / gap_count)
    step = stored(stored(f32(closing) - f32(last)) * weight)
    values = [stored(f32(last) + i * step) for i in range(1, gap_count)]
    return [format(Decimal(v).quantize(Decimal("0.001"), rounding=ROUND_HALF_EVEN), "f") for v in values]



# --------------------------------------------------------------------------
# Cases
# --------------------------------------------------------------------------

# Temperature, limit 3, station 725 (first of two).
# last_valid 275.4 (hour 5); hours 6 and 7 missing; hour 8 has 276.9.
#   gap_count 3, weight = 1/3 -> 0.3333333432674408
#   D = 276.899993896484375 - 275.399993896484375 = 1.5
#   S = 1.5 * 0.3333333432674408 = 0.50000001490 -> 0.5
#   i=1: 275.8999938964844 -> 275.900
#   i=2: 276.3999938964844 -> 276.400
#   hour 8, the closing record, is written as read: 276.900
# Station 726 has missing temperatures (hours 5, 7, 9) and missing humidity;
# station 725 has missing humidity (hour 9) and pressure (hour 7): none of
# these opens a gap, all are copied.
T = hours(5, 9)
write_case(
    "gap_temp_filled", [725, 726], 725, 3, 2,
    [
        (T[0], ["2.0 180.0 30 5 275.4 80 1013.2 1",
                "3.0 200.0 40 6 " + M + " 85 1012.0 1"]),
        (T[1], ["2.1 181.0 30 5 " + M + " 81 1013.1 1",
                "3.1 201.0 40 6 274.2 " + MI + " 1011.9 1"]),
        (T[2], ["2.2 182.0 30 5 " + M + " 82 " + M + " 1",
                "3.2 202.0 40 6 " + M + " 86 1011.8 1"]),
        (T[3], ["2.3 183.0 30 5 276.9 83 1013.0 1",
                "3.3 203.0 40 6 274.6 87 1011.7 1"]),
        (T[4], ["2.4 184.0 30 5 277.0 " + MI + " 1012.9 1",
                "3.4 204.0 40 6 " + M + " 88 1011.6 1"]),
    ],
    {2: {1: {"t": "275.900"}}, 3: {1: {"t": "276.400"}}},
    [[2, 3, 4]],
)

# Temperature, limit 2: the same first stretch (gap_count 3 > 2) is copied
# unchanged (9999.000, 9999.000, 276.900) but listed in full, and last_valid
# still moves to 276.9.  Hour 9 opens a second gap right after the closing
# record; hour 10 closes it (gap_count 2 <= 2):
#   weight 0.5; D = 278.0 - 276.899993896484375 = 1.100006103515625
#   S = 0.5500030517578125
#   i=1: 277.45001220703125 -> 277.450
T = hours(5, 11)
write_case(
    "gap_temp_too_long", [725, 726], 725, 2, 2,
    [
        (T[0], ["2.0 180.0 30 5 275.4 80 1013.2 1", "3.0 200.0 40 6 274.0 85 1012.0 1"]),
        (T[1], ["2.0 180.0 30 5 " + M + " 80 1013.2 1", "3.0 200.0 40 6 274.1 85 1012.0 1"]),
        (T[2], ["2.0 180.0 30 5 " + M + " 80 1013.2 1", "3.0 200.0 40 6 274.2 85 1012.0 1"]),
        (T[3], ["2.0 180.0 30 5 276.9 80 1013.2 1", "3.0 200.0 40 6 274.3 85 1012.0 1"]),
        (T[4], ["2.0 180.0 30 5 " + M + " 80 1013.2 1", "3.0 200.0 40 6 274.4 85 1012.0 1"]),
        (T[5], ["2.0 180.0 30 5 278.0 80 1013.2 1", "3.0 200.0 40 6 274.5 85 1012.0 1"]),
        (T[6], ["2.0 180.0 30 5 278.5 80 1013.2 1", "3.0 200.0 40 6 274.6 85 1012.0 1"]),
    ],
    {5: {1: {"t": "277.450"}}},
    [[2, 3, 4], [5, 6]],
    changes_only_twin=True,
)

# Wind, limit 3, station 725.
# Gap 1 (hours 2, 3; closing hour 4), across north:
#   speed 2.0 -> 5.0: D = 3.0, S = 3.0 * 0.3333333432674408 -> 1.0;
#     3.000, 4.000, 5.000
#   dir 350.0 -> 20.0: D = -330.0 < -180 -> 30.0; S = 10.0;
#     raw 360.0 (not > 360, stays) -> 360.000; 370.0 -> 10.000; 380.0 -> 20.000
# Hour 5 present (4.0, 10.0).
# Gap 2 (hours 6, 7; closing hour 8), the reverse:
#   speed 4.0 -> 1.0: D = -3.0, S = -1.0; 3.000, 2.000, 1.000
#   dir 10.0 -> 340.0: D = 330.0 > 180 -> -30.0; S = -10.0;
#     raw 0.0 (<= 0) -> 360.000; -10.0 -> 350.000; -20.0 -> 340.000
# The directions held in the missing hours (9999.0, 355.0, ...) are
# overwritten; station 726 is copied, its missing speed opens nothing.
T = hours(1, 9)
write_case(
    "gap_wind_across_north", [725, 726], 725, 3, 1,
    [
        (T[0], ["2.0 350.0 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
        (T[1], [M + " " + M + " 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
        (T[2], [M + " 355.0 30 5 275.0 80 1013.0 1", M + " 90.0 40 6 274.0 85 1012.0 1"]),
        (T[3], ["5.0 20.0 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
        (T[4], ["4.0 10.0 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
        (T[5], [M + " 0.0 30 5 275.0 80 1013.0 1", "1.0 " + M + " 40 6 274.0 85 1012.0 1"]),
        (T[6], [M + " " + M + " 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
        (T[7], ["1.0 340.0 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
        (T[8], ["1.5 330.0 30 5 275.0 80 1013.0 1", "1.0 90.0 40 6 274.0 85 1012.0 1"]),
    ],
    {
        2: {1: {"ws": "3.000", "wd": "360.000"}},
        3: {1: {"ws": "4.000", "wd": "10.000"}},
        6: {1: {"ws": "3.000", "wd": "360.000"}},
        7: {1: {"ws": "2.000", "wd": "350.000"}},
    },
    [[2, 3, 4], [6, 7, 8]],
)

# Wind, limit 2, one station: direction differences of exactly +180 and
# -180 are not adjusted; the two gaps are separated by one present time
# step (hour 3, the first gap's closing record), and the second gap starts
# from the first one's closing values.
# Gap 1 (hour 2; closing hour 3): weight 0.5
#   speed 1.0 -> 3.0: D = 2.0, S = 1.0; 2.000, 3.000
#   dir 90.0 -> 270.0: D = 180.0 (kept), S = 90.0; 180.000, 270.000
# Gap 2 (hour 4; closing hour 5), from (3.0, 270.0):
#   speed 3.0 -> 5.0: D = 2.0, S = 1.0; 4.000, 5.000
#   dir 270.0 -> 90.0: D = -180.0 (kept), S = -90.0; 180.000, 90.000
T = hours(1, 6)
write_case(
    "gap_wind_half_turn", [725], 725, 2, 1,
    [
        (T[0], ["1.0 90.0 30 5 275.0 80 1013.0 1"]),
        (T[1], [M + " 45.0 30 5 275.0 80 1013.0 1"]),
        (T[2], ["3.0 270.0 30 5 275.0 80 1013.0 1"]),
        (T[3], [M + " " + M + " 30 5 275.0 80 1013.0 1"]),
        (T[4], ["5.0 90.0 30 5 275.0 80 1013.0 1"]),
        (T[5], ["4.0 100.0 30 5 275.0 80 1013.0 1"]),
    ],
    {
        2: {1: {"ws": "2.000", "wd": "180.000"}},
        4: {1: {"ws": "4.000", "wd": "180.000"}},
    },
    [[2, 3], [4, 5]],
)

# Wind, limit 2, one station: a filled direction left as a small positive
# value by single-precision rounding is written as it is (0.000), and the
# following one, below zero, gets 360 added.
#   L = 0.4 -> 0.4000000059604645, E = 359.6 -> 359.600006103515625
#   D = 359.2000060975552 -> stored 359.20001220703125 > 180
#     -> 359.20001220703125 - 360 = -0.79998779296875
#   S = -0.79998779296875 * 0.5 = -0.399993896484375
#   i=1: 0.4000000059604645 - 0.399993896484375 = 0.0000061094760894775
#        (> 0, kept) -> 0.000
#   i=2: -0.3999877870082855 (<= 0) + 360 -> 359.600006103515625 -> 359.600
#   speed 2.5 -> 3.5: D = 1.0, S = 0.5; 3.000, 3.500
T = hours(1, 3)
write_case(
    "gap_wind_tiny_direction", [725], 725, 2, 1,
    [
        (T[0], ["2.5 0.4 30 5 275.0 80 1013.0 1"]),
        (T[1], [M + " 180.0 30 5 275.0 80 1013.0 1"]),
        (T[2], ["3.5 359.6 30 5 275.0 80 1013.0 1"]),
    ],
    {
        2: {1: {"ws": "3.000", "wd": "0.000"}},
    },
    [[2, 3]],
)

# Wind, limit 3, one station: a direction of 9999.0 at either end leaves the
# stretch unfilled (speed and direction), though gap_count is within the
# limit; last_valid still takes the closing values.
#   hour 1: speed 2.0, dir 9999.0 -- present (speed), copied
#   hour 2: speed missing            -- gap, start dir missing -> unchanged
#   hour 3: 4.0 / 90.0 closes it; last_valid (4.0, 90.0)
#   hour 4: speed missing            -- gap from (4.0, 90.0), filled:
#   hour 5: 6.0 / 110.0 closes it, weight 0.5
#           speed D = 2.0, S = 1.0: 5.000, 6.000
#           dir   D = 20.0, S = 10.0: 100.000, 110.000
#   hour 6: speed missing            -- gap from (6.0, 110.0)
#   hour 7: 5.0 / 9999.0 closes it   -- closing dir missing -> unchanged
#   hour 8: present, copied
T = hours(1, 8)
write_case(
    "gap_wind_missing_direction", [725], 725, 3, 1,
    [
        (T[0], ["2.0 " + M + " 30 5 275.0 80 1013.0 1"]),
        (T[1], [M + " 100.0 30 5 275.0 80 1013.0 1"]),
        (T[2], ["4.0 90.0 30 5 275.0 80 1013.0 1"]),
        (T[3], [M + " " + M + " 30 5 275.0 80 1013.0 1"]),
        (T[4], ["6.0 110.0 30 5 275.0 80 1013.0 1"]),
        (T[5], [M + " 200.0 30 5 275.0 80 1013.0 1"]),
        (T[6], ["5.0 " + M + " 30 5 275.0 80 1013.0 1"]),
        (T[7], ["1.0 270.0 30 5 275.0 80 1013.0 1"]),
    ],
    {
        4: {1: {"ws": "5.000", "wd": "100.000"}},
    },
    [[2, 3], [4, 5], [6, 7]],
)

# Wind, limit 2, one station: an observed calm closes a filled gap and is
# written as read (0.000 0.000); recomputed from the line it would have come
# back as direction 360.000.
#   speed 2.0 -> 0.0: D = -2.0, S = -1.0: 1.000
#   dir 350.0 -> 0.0: D = -350.0 < -180 -> 10.0, S = 5.0: 355.000
T = hours(1, 4)
write_case(
    "gap_wind_calm_closes", [725], 725, 2, 1,
    [
        (T[0], ["2.0 350.0 30 5 275.0 80 1013.0 1"]),
        (T[1], [M + " " + M + " 30 5 275.0 80 1013.0 1"]),
        (T[2], ["0.0 0.0 30 5 275.0 80 1013.0 1"]),
        (T[3], ["1.0 90.0 30 5 275.0 80 1013.0 1"]),
    ],
    {2: {1: {"ws": "1.000", "wd": "355.000"}}},
    [[2, 3]],
)

# Wind, limit 2, one station: a closing direction of 360.0 stays 360.000.
#   speed 2.0 -> 4.0: D = 2.0, S = 1.0: 3.000
#   dir 10.0 -> 360.0: D = 350.0 > 180 -> -10.0, S = -5.0: 5.000
T = hours(1, 3)
write_case(
    "gap_wind_closing_north", [725], 725, 2, 1,
    [
        (T[0], ["2.0 10.0 30 5 275.0 80 1013.0 1"]),
        (T[1], [M + " 200.0 30 5 275.0 80 1013.0 1"]),
        (T[2], ["4.0 360.0 30 5 275.0 80 1013.0 1"]),
    ],
    {2: {1: {"ws": "3.000", "wd": "5.000"}}},
    [[2, 3]],
)

# Temperature, limit 23, one station: 22 missing hours between 6630.85 and
# 732.532 (gap_count 23). The line's own end, last + 23 * step stored, is
# 732.531; the closing record is written as read, 732.532.
T = hours(0, 24)
LONG = real_ramp("6630.85", "732.532", 23)
assert len(LONG) == 22 and LONG[0] == "6374.401" and LONG[-1] == "988.980"
write_case(
    "gap_temp_long_closing", [725], 725, 23, 2,
    [(T[0], ["2.0 180.0 30 5 6630.85 80 1013.0 1"])]
    + [(T[k], ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]) for k in range(1, 23)]
    + [(T[23], ["2.0 180.0 30 5 732.532 80 1013.0 1"]), (T[24], ["2.0 180.0 30 5 700.0 80 1013.0 1"])],
    {k + 2: {1: {"t": LONG[k]}} for k in range(22)},
    [list(range(2, 25))],
)

# Temperature, limit 5, one station: the file jumps from hour 2 to hour 5
# (hours 3 and 4 are absent) inside a gap. The gap is filled by its count
# of time steps as any other, 280.0 -> 281.0 over two: 280.500; a run that
# is not quiet warns of the absent time steps.
write_case(
    "gap_across_absent_steps", [725], 725, 5, 2,
    [
        (("1995", "1", "1"), ["2.0 180.0 30 5 280.0 80 1013.0 1"]),
        (("1995", "1", "2"), ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]),
        (("1995", "1", "5"), ["2.0 180.0 30 5 281.0 80 1013.0 1"]),
        (("1995", "1", "6"), ["2.0 180.0 30 5 282.0 80 1013.0 1"]),
    ],
    {2: {1: {"t": "280.500"}}},
    [[2, 3]],
    warnings=["temperature at station 725: the gap filled from 1995 1 2 spans 2 absent time steps "
              "(1995 1 5 follows 1995 1 2)"],
)

# Relative humidity, limit 3, station 725 (of two).
# Gap 1 (hours 2, 3; closing hour 4): 80 -> 85, weight 0.3333333432674408
#   D = 5.0, S = 1.6666667461395264
#   X = 1.6666667461395264 -> 2 -> 82; 3.3333334922790527 -> 3 -> 83;
#       5.0 -> 5 -> 85
# Hour 5 present (80); station 726 humidity missing there (no gap).
# Gap 2 (hour 6; closing hour 7): 80 -> 81, weight 0.5
#   D = 1.0, S = 0.5; X = 0.5 -> 1 -> 81; 1.0 -> 1 -> 81
# Gap 3 (hour 8; closing hour 9, the last time step): 81 -> 80
#   D = -1.0, S = -0.5; X = -0.5 -> -1 -> 80; -1.0 -> -1 -> 80
T = hours(1, 9)
write_case(
    "gap_rhum_rounding", [725, 726], 725, 3, 3,
    [
        (T[0], ["2.0 180.0 30 5 275.0 80 1013.0 1", "3.0 200.0 40 6 274.0 70 1012.0 1"]),
        (T[1], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1", "3.0 200.0 40 6 274.0 71 1012.0 1"]),
        (T[2], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1", "3.0 200.0 40 6 274.0 72 1012.0 1"]),
        (T[3], ["2.0 180.0 30 5 275.0 85 1013.0 1", "3.0 200.0 40 6 274.0 73 1012.0 1"]),
        (T[4], ["2.0 180.0 30 5 275.0 80 1013.0 1", "3.0 200.0 40 6 274.0 " + MI + " 1012.0 1"]),
        (T[5], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1", "3.0 200.0 40 6 274.0 75 1012.0 1"]),
        (T[6], ["2.0 180.0 30 5 275.0 81 1013.0 1", "3.0 200.0 40 6 274.0 76 1012.0 1"]),
        (T[7], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1", "3.0 200.0 40 6 274.0 77 1012.0 1"]),
        (T[8], ["2.0 180.0 30 5 275.0 80 1013.0 1", "3.0 200.0 40 6 274.0 78 1012.0 1"]),
    ],
    {
        2: {1: {"rh": "82"}}, 3: {1: {"rh": "83"}},
        6: {1: {"rh": "81"}},
        8: {1: {"rh": "80"}},
    },
    [[2, 3, 4], [6, 7], [8, 9]],
)

# Clouds, limit 2, station 725 (of two).
# Gap 1 (hour 2; closing hour 3), filled: cover 3 -> 8, weight 0.5
#   D = 5.0, S = 2.5; X = 2.5 -> 3 (half away from zero) -> 6; 5.0 -> 8
#   cloud_aux of both time steps becomes the closing record's 12
#   (hour 2 held 9999).
# Hour 4: cover 4 present with cloud_aux 9999 -- copied, no gap.
# Gap 2 (hours 5, 6; closing hour 7): gap_count 3 > 2 -- copied unchanged,
#   cloud_aux 15 and 9999 kept.
# Station 726: cover missing in hour 1 and cloud_aux changing -- copied.
T = hours(1, 8)
write_case(
    "gap_cloud_aux", [725, 726], 725, 2, 4,
    [
        (T[0], ["2.0 180.0 30 3 275.0 80 1013.0 1", "3.0 200.0 40 " + MI + " 274.0 70 1012.0 1"]),
        (T[1], ["2.0 180.0 " + MI + " " + MI + " 275.0 80 1013.0 1", "3.0 200.0 41 6 274.0 70 1012.0 1"]),
        (T[2], ["2.0 180.0 12 8 275.0 80 1013.0 1", "3.0 200.0 42 6 274.0 70 1012.0 1"]),
        (T[3], ["2.0 180.0 " + MI + " 4 275.0 80 1013.0 1", "3.0 200.0 43 6 274.0 70 1012.0 1"]),
        (T[4], ["2.0 180.0 15 " + MI + " 275.0 80 1013.0 1", "3.0 200.0 44 6 274.0 70 1012.0 1"]),
        (T[5], ["2.0 180.0 " + MI + " " + MI + " 275.0 80 1013.0 1", "3.0 200.0 45 6 274.0 70 1012.0 1"]),
        (T[6], ["2.0 180.0 20 7 275.0 80 1013.0 1", "3.0 200.0 46 6 274.0 70 1012.0 1"]),
        (T[7], ["2.0 180.0 22 9 275.0 80 1013.0 1", "3.0 200.0 47 6 274.0 70 1012.0 1"]),
    ],
    {
        2: {1: {"aux": "12", "cc": "6"}},
    },
    [[2, 3], [5, 6, 7]],
)

# Pressure, limit 6, station 726 (second of two), gap_count 6 (= limit,
# filled), closed by the last time step.
#   L = 1013.2 -> 1013.20001220703125, E = 1013.301 -> 1013.301025390625
#   weight 1/6 -> 0.16666667163372039794921875
#   D = 0.10101318359375
#   S = 0.10101318359375 * 0.16666667163372 = 0.0168355311...,
#       stored 0.01683553121984004974365234375
#   i=1: 1013.2168579101562 -> 1013.217
#   i=2: 1013.2337036132812 -> 1013.234
#   i=3: L + 3*S = 1013.25051880069077 -> stored 1013.25054931640625
#        -> 1013.251 (the rounding at the stored points decides this digit)
#   i=4: 1013.267333984375  -> 1013.267
#   i=5: 1013.2841796875    -> 1013.284
#   hour 7 closes it and is written as read: 1013.301
# Station 725's missing pressure (hour 1) opens nothing.
T = hours(1, 7)
P = ["1013.2", M, M, M, M, M, "1013.301"]
write_case(
    "gap_pressure_station2", [725, 726], 726, 6, 5,
    [
        (T[k], ["2.0 180.0 30 5 275.0 80 " + (M if k == 0 else "1000.5") + " 1",
                "3.0 200.0 40 6 274.0 70 " + P[k] + " 2"])
        for k in range(7)
    ],
    {
        2: {2: {"p": "1013.217"}}, 3: {2: {"p": "1013.234"}},
        4: {2: {"p": "1013.251"}}, 5: {2: {"p": "1013.267"}},
        6: {2: {"p": "1013.284"}},
    },
    [[2, 3, 4, 5, 6, 7]],
)

# Temperature, limit 5, one station: a filled gap, then a gap still open
# when the input ends.
# Gap 1 (hour 2; closing hour 3): 280.0 -> 281.0, weight 0.5, D = 1.0,
#   S = 0.5: 280.500, 281.000
# Gap 2 (hours 4, 5): no closing record -- the two time steps are written
#   unchanged to the output and, after the separators, to the list file.
T = hours(1, 5)
write_case(
    "gap_open_at_end", [725], 725, 5, 2,
    [
        (T[0], ["2.0 180.0 30 5 280.0 80 1013.0 1"]),
        (T[1], ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]),
        (T[2], ["2.0 180.0 30 5 281.0 80 1013.0 1"]),
        (T[3], ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]),
        (T[4], ["2.0 180.0 30 5 " + M + " 81 1013.0 1"]),
    ],
    {2: {1: {"t": "280.500"}}},
    [[2, 3], [4, 5]],
)

# Relative humidity, limit 5, one station: the first time step is already
# missing, so there is no start value; the stretch (gap_count 3, within the
# limit) is copied unchanged and listed; last_valid becomes 70.
# Gap 2 (hour 4; closing hour 5): 70 -> 74, weight 0.5, D = 4.0, S = 2.0;
#   X = 2.0 -> 72; 4.0 -> 74
T = hours(1, 6)
write_case(
    "gap_leading", [725], 725, 5, 3,
    [
        (T[0], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1"]),
        (T[1], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1"]),
        (T[2], ["2.0 180.0 30 5 275.0 70 1013.0 1"]),
        (T[3], ["2.0 180.0 30 5 275.0 " + MI + " 1013.0 1"]),
        (T[4], ["2.0 180.0 30 5 275.0 74 1013.0 1"]),
        (T[5], ["2.0 180.0 30 5 275.0 75 1013.0 1"]),
    ],
    {4: {1: {"rh": "72"}}},
    [[1, 2, 3], [4, 5]],
)

# Sub-hourly file (version 2.1), temperature, limit 3, one station.
# Gap (steps 2, 3; closing step 4): 270.0 -> 271.0, weight 0.3333333432674408
#   D = 1.0, S = 0.3333333432674408
#   i=1: 270.3333333432674 -> stored 270.333343505859375 -> 270.333
#   i=2: 270.6666666865349 -> stored 270.666656494140625 -> 270.667
S = [("2010", "5", "13", str(600 * k), "2010", "5", "13", str(600 * (k + 1)))
     for k in range(5)]
write_case(
    "gap_subhourly", [725], 725, 3, 2,
    [
        (S[0], ["2.0 180.0 30 5 270.0 80 1013.0 1"]),
        (S[1], ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]),
        (S[2], ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]),
        (S[3], ["2.0 180.0 30 5 271.0 80 1013.0 1"]),
        (S[4], ["2.0 180.0 30 5 271.5 80 1013.0 1"]),
    ],
    {2: {1: {"t": "270.333"}}, 3: {1: {"t": "270.667"}}},
    [[2, 3, 4]],
    subhourly=True,
)

# --------------------------------------------------------------------------
# Several series in one run: station 725, temperature then humidity, limit 5,
# with overlapping gaps. Each is filled as its single run would fill it; the
# list file names both series in its summary and puts each stretch whole, in
# input order of its first time step, under a line that names it.
# Temperature (hours 2, 3; closing 4): 280.0 -> 283.0, weight 0.33333334,
#   D = 3.0, S = 1.0000000298 stored as 1.0: 281.000, 282.000, 283.000
# Humidity (hours 3, 4; closing 5): 80 -> 86, S = 6 * 0.33333334 stored as
#   2.0: X = 2, 4, 6 -> 82, 84, 86
# --------------------------------------------------------------------------

T = hours(1, 6)
MANY_STEPS = [
    (T[0], ["2.0 180.0 30 5 280.0 80 1013.0 1"]),
    (T[1], ["2.0 180.0 30 5 " + M + " 80 1013.0 1"]),
    (T[2], ["2.0 180.0 30 5 " + M + " " + MI + " 1013.0 1"]),
    (T[3], ["2.0 180.0 30 5 283.0 " + MI + " 1013.0 1"]),
    (T[4], ["2.0 180.0 30 5 284.0 86 1013.0 1"]),
    (T[5], ["2.0 180.0 30 5 284.0 86 1013.0 1"]),
]
MANY_OUT = [  # the station line of each hour as written
    "2.0 180.0 30 5 280.0 80 1013.0 1",
    "2.0 180.0 30 5 281.000 80 1013.0 1",
    "2.0 180.0 30 5 282.000 82 1013.0 1",
    "2.0 180.0 30 5 283.000 84 1013.0 1",
    "2.0 180.0 30 5 284.0 86 1013.0 1",
    "2.0 180.0 30 5 284.0 86 1013.0 1",
]


def many_step(n):
    return [time_line(MANY_STEPS[n - 1][0], False), station_line(MANY_OUT[n - 1].split())]


hin, hout = header([725], 725, 2, False)
many_in = list(hin)
for t, rows in MANY_STEPS:
    many_in.append(" ".join(t))
    many_in += rows
many_out = hout[:1] + ["   3", hout[2], ADDED[2] + I("725", 8), ADDED[3] + I("725", 8)] + hout[4:]
for n in range(1, 7):
    many_out += many_step(n)
many_lst = summary(725, 5, 2)
many_lst[10:12] = [" Interpolate Station IDs:   725", " Interpolation Types:      " + LABELS[2] + LABELS[3]]
many_lst += SEPARATORS + [" Station 725 Temp: 3 time steps, filled"] + many_step(2) + many_step(3) + many_step(4)
many_lst += SEPARATORS + [" Station 725 RHum: 3 time steps, filled"] + many_step(3) + many_step(4) + many_step(5)
write_case_folder("many_overlapping_gaps", stdin=None, status=0,
                  args=["-q", "-s", "725", "-l", "5", "-t", "temperature,humidity", "in.dat", "out.dat"],
                  files={"in.dat": "\n".join(many_in) + "\n"},
                  expect={"out.dat": "".join(l + CRLF for l in many_out),
                          "out.dat.lst": "".join(l + CRLF for l in many_lst)})

# The same run over a file that jumps from hour 3 to hour 6 (hours 4 and 5
# absent), inside both stretches: each is filled as before, and its line in
# the list file says what it spans.
JUMP_STEPS = MANY_STEPS[:3] + [(("1995", "1", str(int(t[2]) + 2)), rows) for t, rows in MANY_STEPS[3:]]


def jump_step(n):
    return [time_line(JUMP_STEPS[n - 1][0], False), station_line(MANY_OUT[n - 1].split())]


jump_in = list(hin)
for t, rows in JUMP_STEPS:
    jump_in.append(" ".join(t))
    jump_in += rows
jump_out = many_out[:len(many_out) - 6 * 2]
for n in range(1, 7):
    jump_out += jump_step(n)
SPANS = ", spans 2 absent time steps (1995 1 6 follows 1995 1 3)"
jump_lst = many_lst[:13]
jump_lst += SEPARATORS + [" Station 725 Temp: 3 time steps, filled" + SPANS] + jump_step(2) + jump_step(3) + jump_step(4)
jump_lst += SEPARATORS + [" Station 725 RHum: 3 time steps, filled" + SPANS] + jump_step(3) + jump_step(4) + jump_step(5)
write_case_folder("many_across_absent_steps", stdin=None, status=0,
                  args=["-q", "-s", "725", "-l", "5", "-t", "temperature,humidity", "in.dat", "out.dat"],
                  files={"in.dat": "\n".join(jump_in) + "\n"},
                  expect={"out.dat": "".join(l + CRLF for l in jump_out),
                          "out.dat.lst": "".join(l + CRLF for l in jump_lst)})
