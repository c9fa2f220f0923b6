#!/usr/bin/env python3
"""Writes the sub_* end-to-end cases: long gaps filled from a neighbouring
station (--substitute), each with its change log.

Run from anywhere: python3 tests/e2e/cases/make_substitution_cases.py
It rewrites every sub_<name>/ folder listed below and nothing else.

Each case is a small hourly network whose calibration windows are built of
blocks of four time steps, so that the least-squares line, the correlation
and the direction offset can be worked out by hand; the working is written
next to each case. What becomes of every stretch (filled, substituted or
left, and why) and every substituted value are given here as literals; the
expected files are then laid out from them by the record layouts
(surf_text.py). No program code is called.
"""

import sys

sys.dont_write_bytecode = True  # no __pycache__ folder among the cases
from case_folder import write_case_folder  # noqa: E402
from surf_text import (ADDED, CRLF, FIELD_COLUMNS, FIELDS, LABELS, LOG_FIELDS, SEPARATORS, VARIABLE_NAMES,  # noqa: E402
                       F, I, M, MI, clock, header, station_line, summary, time_line)

SUBSTITUTED = {
    1: "PALBREX: substitute   Winds  from neighbours, stn ID ",
    2: "PALBREX: substitute   Temps  from neighbours, stn ID ",
    3: "PALBREX: substitute    RH    from neighbours, stn ID ",
    4: "PALBREX: substitute   Cloud  from neighbours, stn ID ",
    5: "PALBREX: substitute Pressure from neighbours, stn ID ",
}
LOG_HEADER = "station,variable,year,jday,hour,second,field,old,new,filled,time,role,reason,donor"
VARIABLE_NUMBERS = {name: number for number, name in VARIABLE_NAMES.items()}

# The values of a station line, in its order, that a case does not set.
DEFAULT = {"ws": "2.0", "wd": "180.0", "aux": "50", "cc": "5", "t": "280.0", "rh": "60", "p": "1000.0", "code": "1"}


def hour_of(n):
    """Time step n (from 1) of an hourly file that starts at hour 1 of day 1,
    its hours 1 to 24."""
    return ("1995", str((n - 1) // 24 + 1), str((n - 1) % 24 + 1))


class Network:
    """The time steps of a case: values[n][station][field] as text. A
    station is named by its ID, or, where the header lists an ID twice, by
    a key of its own (keys), ids_of giving each key's ID."""

    def __init__(self, ids, steps, keys=None):
        self.ids = ids
        self.keys = keys or ids
        self.id_of = dict(zip(self.keys, ids))
        self.values = {n: {k: dict(DEFAULT) for k in self.keys} for n in range(1, steps + 1)}

    def set(self, station, field, first, texts):
        """Gives `field` of `station` the texts from time step `first` on."""
        for k, text in enumerate(texts):
            self.values[first + k][station][field] = text

    def pattern(self, station, field, first, last, block):
        """Repeats the four texts of `block` over time steps first..last."""
        self.set(station, field, first, [block[(n - first) % len(block)] for n in range(first, last + 1)])

    def tokens(self, n, station):
        return [self.values[n][station][f] for f in FIELDS]


class Stretch:
    """One stretch of a series as the rules make of it: its time steps
    (the closing one last, when `closed`), why, and for a substituted one
    the donor and the words of the list file."""

    def __init__(self, series, steps, reason, closed=True, donor=None, audit=None):
        self.series, self.steps, self.reason, self.closed, self.donor, self.audit = (
            series, steps, reason, closed, donor, audit)

    @property
    def missing(self):
        return len(self.steps) - 1 if self.closed else len(self.steps)

    @property
    def filled(self):
        return self.reason in ("filled", "substituted")


def counted(n, thing, plural="s"):
    return "%d %s%s" % (n, thing, "" if n == 1 else plural)


def write_case(name, net, series, options, fills, stretches, summary_lines):
    """series: [(station, variable number)]; options: the fill's options;
    fills: {(step, station): {field: literal}}, every value a fill writes;
    stretches: in the order of their first time step; summary_lines: the
    summary's lines of the fill rules, after its type line."""
    assert name.startswith("sub_")
    for stretch in stretches:
        if stretch.closed:
            # The closing time step is observed data.
            key = series[stretch.series][0]
            assert (stretch.steps[-1], key) not in fills, name
    steps = sorted(net.values)
    hin, hout = header(net.ids, net.id_of[series[0][0]], series[0][1], False)
    added = []
    for key, var_type in series:
        added += [ADDED[var_type] + I(net.id_of[key], 8), SUBSTITUTED[var_type] + I(net.id_of[key], 8)]
    hout = hout[:1] + [I(1 + len(added), 4), hout[2]] + added + hout[4:]

    inp = list(hin)
    for n in steps:
        inp.append(" ".join(hour_of(n)))
        inp += [" ".join(net.tokens(n, k)) for k in net.keys]

    def written(n):
        lines = [time_line(hour_of(n), False)]
        for key in net.keys:
            tokens = net.tokens(n, key)
            for field, literal in fills.get((n, key), {}).items():
                tokens[FIELDS[field]] = literal
            lines.append(station_line(tokens))
        return lines

    out = list(hout)
    for n in steps:
        out += written(n)

    one = len(series) == 1
    if one:
        lst = summary(net.id_of[series[0][0]], 0, series[0][1])[:-1]
    else:
        lst = summary(net.id_of[series[0][0]], 0, series[0][1])[:10]
        lst += [" Interpolate Station IDs:   " + " ".join(str(net.id_of[k]) for k in dict.fromkeys(k for k, _ in series)),
                " Interpolation Types:      " + "".join(dict.fromkeys(LABELS[v] for _, v in series))]
    lst += summary_lines
    tally = {"filled": [0, 0], "substituted": [0, 0], "left": [0, 0]}
    rows = [LOG_HEADER]
    for stretch in stretches:
        key, var_type = series[stretch.series]
        station = net.id_of[key]
        kind = stretch.reason if stretch.filled else "left"
        tally[kind][0] += 1
        tally[kind][1] += stretch.missing
        lst += SEPARATORS
        if one:
            if stretch.audit:
                lst.append(" Substituted " + stretch.audit)
        else:
            became = "substituted " + stretch.audit if stretch.audit else "filled" if stretch.filled else "not filled"
            lst.append(" Station %d %s: %s, %s" % (station, LABELS[var_type].strip(),
                                                  counted(len(stretch.steps), "time step"), became))
        # A stretch of several series' run shows its own station's line alone.
        position = net.keys.index(key) + 1
        for n in stretch.steps:
            lst += written(n) if one else [written(n)[0], written(n)[position]]
        rows += log_rows(net, key, var_type, stretch, written)
    lst += [" Gaps interpolated:          %d (%s)" % (tally["filled"][0], counted(tally["filled"][1], "time step")),
            " Gaps substituted:           %d (%s)" % (tally["substituted"][0],
                                                      counted(tally["substituted"][1], "time step")),
            " Gaps left as they were:     %d (%s)" % (tally["left"][0], counted(tally["left"][1], "time step"))]

    what = ("%s at station %d" % (VARIABLE_NAMES[series[0][1]], net.id_of[series[0][0]]) if one
            else counted(len(series), "series", ""))
    line = ("palbrex: %s: %s filled (%s), %d substituted (%s), %d left as they were (%s); "
            "wrote out.dat, out.dat.lst and changes.csv" % (
                what, counted(tally["filled"][0], "gap"), counted(tally["filled"][1], "time step"),
                tally["substituted"][0], counted(tally["substituted"][1], "time step"),
                tally["left"][0], counted(tally["left"][1], "time step")))
    stations = ",".join(str(net.id_of[k]) for k in dict.fromkeys(k for k, _ in series))
    variables = ",".join(VARIABLE_NAMES[v] for v in dict.fromkeys(v for _, v in series))
    write_case_folder(name, stdin=None, status=0,
                      args=["-s", stations, "-t", variables, *options, "--log", "changes.csv", "in.dat", "out.dat"],
                      files={"in.dat": "\n".join(inp) + "\n"},
                      expect={"out.dat": "".join(x + CRLF for x in out),
                              "out.dat.lst": "".join(x + CRLF for x in lst),
                              "changes.csv": "".join(r + "\n" for r in rows)},
                      args_stderr=[line])


def log_rows(net, key, var_type, stretch, written):
    """One row per value the variable owns in every time step of the
    stretch: as read, as written, and what became of the stretch."""
    position = net.keys.index(key) + 1
    station = net.id_of[key]
    rows = []
    for n in stretch.steps:
        year, jday, hour = hour_of(n)
        old_line = station_line(net.tokens(n, key))
        new_line = written(n)[position]
        role = "closing" if stretch.closed and n == stretch.steps[-1] else "missing"
        for field, log_name in LOG_FIELDS[var_type]:
            k = FIELDS[field]
            cols = slice(1 + 9 * k, 9 + 9 * k) if k < 2 else FIELD_COLUMNS[k]
            rows.append(",".join([str(station), VARIABLE_NAMES[var_type], year, jday, hour, "", log_name,
                                  old_line[cols].strip(), new_line[cols].strip(), "yes" if stretch.filled else "no",
                                  clock(year, jday, hour, ""), role, stretch.reason, str(stretch.donor or "")]))
    return rows


def rules_lines(limit, substitute, calibration, correlation="0.8", donors="every other station"):
    """The summary's lines of the fill rules, after its type line: each
    label is followed by the value's text, a number by a blank first."""
    return [" Interpolation Hour-limit:  " + limit,
            " Substitution from:         " + donors,
            " Substitution limit:         " + substitute,
            " Minimum correlation:        " + correlation,
            " Calibration time steps:     " + calibration]


def missing(net, station, fields, first, last):
    for field in fields:
        net.set(station, field, first, [MI if field in ("aux", "cc", "rh", "code") else M] * (last - first + 1))


def steps(first, last):
    return list(range(first, last + 1))


# --------------------------------------------------------------------------
# Temperature: the calibration block used by most cases.
#   donor x over a block: 280, 280, 290, 290   (mean 285, dx -5 -5 5 5)
#   station y:            280, 282, 300, 302   (mean 291, dy -11 -9 9 11)
#   per block: Sxy = 5(11 + 9 + 9 + 11) = 200, Sxx = 100, Syy = 404
#   b = Sxy / Sxx = 2, a = 291 - 2 * 285 = -279
#   r = 200 / sqrt(100 * 404) = 0.99504 -> "0.995"
# over 12 blocks (48 pairs) the sums are 12 times these: the same a, b, r.
X_BLOCK = ["280.0", "280.0", "290.0", "290.0"]
Y_BLOCK = ["280.0", "282.0", "300.0", "302.0"]
TEMP_AUDIT = "from station %d: r 0.995 over 48 pairs, a -279.000, b 2.0000"

# --------------------------------------------------------------------------
# A 30-step temperature gap filled from the only donor that qualifies.
# Station 103 is the target's exact copy (r = 1, higher than 102's) but has
# no value at step 60, inside the gap: it does not qualify, and 102 gives
# every value. Window: --calibration=48, steps 1..48, 48 pairs.
# Gap: steps 49..78 (30 missing), closing step 79 (300.0, kept).
# Donor in the gap: x = 280 + 0.5 i (i = 1..30, exact binary halves), so
#   y = 2 x - 279 = 281 + i: 282.0 at step 49 .. 311.0 at step 78.
net = Network([101, 102, 103], 80)
net.pattern(102, "t", 1, 48, X_BLOCK)
net.pattern(101, "t", 1, 48, Y_BLOCK)
net.pattern(103, "t", 1, 48, Y_BLOCK)
missing(net, 101, ["t"], 49, 78)
net.set(102, "t", 49, ["%.1f" % (280 + 0.5 * i) for i in range(1, 31)])
net.set(103, "t", 49, ["%.1f" % (300 + i) for i in range(1, 31)])
net.set(103, "t", 60, [M])
net.set(101, "t", 79, ["300.0", "301.0"])
write_case("sub_temp_only_qualifying_donor", net, [(101, 2)],
           ["-l", "2", "--substitute=30", "--calibration=48"],
           {(48 + i, 101): {"t": "%d.0" % (281 + i)} for i in range(1, 31)},
           [Stretch(0, steps(49, 79), "substituted", donor=102, audit=TEMP_AUDIT % 102)],
           rules_lines("2", "30", "48"))

# --------------------------------------------------------------------------
# Wind across north, with calms in the donor.
# Window: --calibration=52, steps 1..52. Steps 1..4 are calm at the donor
# (speed 0): no pair. Steps 5..52, 12 blocks, 48 pairs:
#   donor speed 2, 2, 4, 4 (mean 3, dx -1 -1 1 1)
#   station speed 3, 3.5, 7, 7.5 (mean 5.25, dy -2.25 -1.75 1.75 2.25)
#   per block Sxy = 8, Sxx = 4, Syy = 16.25: b = 2, a = 5.25 - 6 = -0.75,
#   r = 8 / sqrt(65) = 0.99228 -> "0.992"
#   donor direction 355, 345, 355, 345; station 5, 15, 5, 15: differences
#   -350 and -330, on the circle 10 and 30 in equal numbers, whose mean
#   direction is 20 -> offset "20.000"
# Gap: steps 53..58 (6 missing), closing step 59. Donor, and what follows:
#   53: 3.0 at 340  -> speed -0.75 + 6 = 5.25, direction 360 (north)
#   54: calm, 200   -> speed 0, the donor's direction 200
#   55: 1.0 at 350  -> 1.25, 370 = 10
#   56: 0.25 at 10  -> -0.25, clipped to 0; direction 30
#   57: calm, 0     -> 0, the donor's direction 0 as read
#   58: 5.0 at 180  -> 9.25, 200
net = Network([101, 102], 60)
net.set(102, "ws", 1, ["0.0"] * 4)
net.set(102, "wd", 1, ["90.0"] * 4)
net.pattern(102, "ws", 5, 52, ["2.0", "2.0", "4.0", "4.0"])
net.pattern(102, "wd", 5, 52, ["355.0", "345.0", "355.0", "345.0"])
net.pattern(101, "ws", 5, 52, ["3.0", "3.5", "7.0", "7.5"])
net.pattern(101, "wd", 5, 52, ["5.0", "15.0", "5.0", "15.0"])
missing(net, 101, ["ws", "wd"], 53, 58)
net.set(102, "ws", 53, ["3.0", "0.0", "1.0", "0.25", "0.0", "5.0"])
net.set(102, "wd", 53, ["340.0", "200.0", "350.0", "10.0", "0.0", "180.0"])
wind = [("5.25", "360.0"), ("0.0", "200.0"), ("1.25", "10.0"), ("0.0", "30.0"), ("0.0", "0.0"), ("9.25", "200.0")]
write_case("sub_wind_across_north_with_calms", net, [(101, 1)],
           ["-l", "2", "--substitute=6", "--calibration=52"],
           {(53 + k, 101): {"ws": s, "wd": d} for k, (s, d) in enumerate(wind)},
           [Stretch(0, steps(53, 59), "substituted", donor=102,
                    audit="from station 102: r 0.992 over 48 pairs, a -0.750, b 2.0000, direction offset 20.000")],
           rules_lines("2", "6", "52"))

# --------------------------------------------------------------------------
# Humidity clipped at 100, rounded to whole numbers.
#   donor x 60, 60, 80, 80 (mean 70, dx -10 -10 10 10)
#   station y 58, 60, 98, 100 (mean 79, dy -21 -19 19 21)
#   per block Sxy = 800, Sxx = 400, Syy = 1604: b = 2, a = 79 - 140 = -61,
#   r = 800 / sqrt(400 * 1604) = 0.99875 -> "0.999"
# Gap: steps 49..52, closing 53. Donor 70, 81, 90, 65 ->
#   79, 101 -> 100, 119 -> 100, 69.
net = Network([101, 102], 54)
net.pattern(102, "rh", 1, 48, ["60", "60", "80", "80"])
net.pattern(101, "rh", 1, 48, ["58", "60", "98", "100"])
missing(net, 101, ["rh"], 49, 52)
net.set(102, "rh", 49, ["70", "81", "90", "65"])
write_case("sub_humidity_clipped", net, [(101, 3)],
           ["-l", "2", "--substitute=4", "--calibration=48"],
           {(49, 101): {"rh": "79"}, (50, 101): {"rh": "100"}, (51, 101): {"rh": "100"}, (52, 101): {"rh": "69"}},
           [Stretch(0, steps(49, 53), "substituted", donor=102,
                    audit="from station 102: r 0.999 over 48 pairs, a -61.000, b 2.0000")],
           rules_lines("2", "4", "48"))

# --------------------------------------------------------------------------
# A tie: stations 103 and 102 hold the same values over the window, so the
# same r; 103 is first in the header and wins. In the gap (steps 49..51,
# closing 52) they differ: 103 gives 281, 282, 283 -> 2x - 279 = 283, 285,
# 287 (102's 285, 286, 287 would give 291, 293, 295).
net = Network([101, 103, 102], 53)
net.pattern(102, "t", 1, 48, X_BLOCK)
net.pattern(103, "t", 1, 48, X_BLOCK)
net.pattern(101, "t", 1, 48, Y_BLOCK)
missing(net, 101, ["t"], 49, 51)
net.set(103, "t", 49, ["281.0", "282.0", "283.0"])
net.set(102, "t", 49, ["285.0", "286.0", "287.0"])
write_case("sub_tie_first_in_header", net, [(101, 2)],
           ["-l", "2", "--substitute=3", "--calibration=48"],
           {(49, 101): {"t": "283.0"}, (50, 101): {"t": "285.0"}, (51, 101): {"t": "287.0"}},
           [Stretch(0, steps(49, 52), "substituted", donor=103, audit=TEMP_AUDIT % 103)],
           rules_lines("2", "3", "48"))

# --------------------------------------------------------------------------
# A tie between two donors whose values are one another's plus a constant:
# 103 reads 0.2 m/s above 102 at every step of the window (an anemometer
# that reads high), so its deviations from its mean, and so its r, are
# 102's exactly; 102 is first in the header and wins. Wind, every
# direction 180 at both and at the station, so the offset is 0.
#   station speed 3.0, 3.5, 7.0, 7.5 (mean 5.25, dy -2.25 -1.75 1.75 2.25)
#   102 speed     1.1, 2.2, 3.3, 4.4 (mean 2.75, dx -1.65 -0.55 0.55 1.65)
#   103 speed     1.3, 2.4, 3.5, 4.6 (mean 2.95, the same dx)
#   per block Sxy = 2 (1.65 * 2.25 + 0.55 * 1.75) = 9.35,
#   Sxx = 2 (1.65^2 + 0.55^2) = 6.05, Syy = 2 (2.25^2 + 1.75^2) = 16.25
#   b = 9.35 / 6.05 = 17/11 = 1.54545 -> "1.5455"
#   a = 5.25 - 17/11 * 2.75 = 5.25 - 4.25 = 1 (103's: 5.25 - 17/11 * 2.95)
#   r = 9.35 / sqrt(6.05 * 16.25) = 0.94299 -> "0.943", the same for both
# Gap: steps 49..51, closing 52. 102 gives 1.65, 2.75, 3.85 (its mean and
# 1.1 either side) -> 1 + 17/11 x = 3.55, 5.25, 6.95, each from 180 + 0;
# 103 gives 9.0 at each step (0.691 + 17/11 * 9 = 14.6 from it).
net = Network([101, 102, 103], 53)
net.pattern(101, "ws", 1, 48, ["3.0", "3.5", "7.0", "7.5"])
net.pattern(102, "ws", 1, 48, ["1.1", "2.2", "3.3", "4.4"])
net.pattern(103, "ws", 1, 48, ["1.3", "2.4", "3.5", "4.6"])
missing(net, 101, ["ws", "wd"], 49, 51)
net.set(102, "ws", 49, ["1.65", "2.75", "3.85"])
net.set(103, "ws", 49, ["9.0", "9.0", "9.0"])
write_case("sub_tie_offset_donors_first_in_header", net, [(101, 1)],
           ["-l", "2", "--substitute=3", "--calibration=48"],
           {(49 + k, 101): {"ws": s, "wd": "180.0"} for k, s in enumerate(["3.55", "5.25", "6.95"])},
           [Stretch(0, steps(49, 52), "substituted", donor=102,
                    audit="from station 102: r 0.943 over 48 pairs, a 1.000, b 1.5455, direction offset 0.000")],
           rules_lines("2", "3", "48"))

# --------------------------------------------------------------------------
# A donor that reads a constant 0.2 m/s below the station (a second
# anemometer at the same site) has r = 1 exactly, so it meets
# --min-correlation=1. Every direction 180: offset 0.
#   station 1.3, 2.4, 3.5, 4.6; donor 1.1, 2.2, 3.3, 4.4
#   dx = dy = -1.65 -0.55 0.55 1.65: Sxy = Sxx = Syy = 6.05 per block,
#   r = 1, b = 1, a = 2.95 - 2.75 = 0.2
# Gap: steps 49..51, closing 52. Donor 2.0, 3.0, 4.0 -> 2.2, 3.2, 4.2,
# each from 180.
net = Network([101, 102], 53)
net.pattern(101, "ws", 1, 48, ["1.3", "2.4", "3.5", "4.6"])
net.pattern(102, "ws", 1, 48, ["1.1", "2.2", "3.3", "4.4"])
missing(net, 101, ["ws", "wd"], 49, 51)
net.set(102, "ws", 49, ["2.0", "3.0", "4.0"])
write_case("sub_offset_copy_meets_correlation_one", net, [(101, 1)],
           ["-l", "2", "--substitute=3", "--calibration=48", "--min-correlation=1"],
           {(49 + k, 101): {"ws": v, "wd": "180.0"} for k, v in enumerate(["2.2", "3.2", "4.2"])},
           [Stretch(0, steps(49, 52), "substituted", donor=102,
                    audit="from station 102: r 1.000 over 48 pairs, a 0.200, b 1.0000, direction offset 0.000")],
           rules_lines("2", "3", "48", correlation="1"))
# The same with --min-correlation=0.9999999: the list file gives the minimum
# the run used, as it was given, not a rounding of it ("1" would be a
# different run).
write_case("sub_min_correlation_listed_as_given", net, [(101, 1)],
           ["-l", "2", "--substitute=3", "--calibration=48", "--min-correlation=0.9999999"],
           {(49 + k, 101): {"ws": v, "wd": "180.0"} for k, v in enumerate(["2.2", "3.2", "4.2"])},
           [Stretch(0, steps(49, 52), "substituted", donor=102,
                    audit="from station 102: r 1.000 over 48 pairs, a 0.200, b 1.0000, direction offset 0.000")],
           rules_lines("2", "3", "48", correlation="0.9999999"))

# --------------------------------------------------------------------------
# A station the header lists twice is one station, filled at its last place
# (key 101): its first place (key "101 first") gives nothing to it, though
# it holds the station's own values (r 1); 102 gives the values as in the
# tie above: 283, 285, 287.
net = Network([101, 102, 101], 53, keys=["101 first", 102, 101])
net.pattern(102, "t", 1, 48, X_BLOCK)
net.pattern("101 first", "t", 1, 48, Y_BLOCK)
net.pattern(101, "t", 1, 48, Y_BLOCK)
missing(net, 101, ["t"], 49, 51)
net.set("101 first", "t", 49, ["300.0", "301.0", "302.0"])
net.set(102, "t", 49, ["281.0", "282.0", "283.0"])
write_case("sub_station_listed_twice_gives_nothing_to_itself", net, [(101, 2)],
           ["-l", "2", "--substitute=3", "--calibration=48"],
           {(49, 101): {"t": "283.0"}, (50, 101): {"t": "285.0"}, (51, 101): {"t": "287.0"}},
           [Stretch(0, steps(49, 52), "substituted", donor=102, audit=TEMP_AUDIT % 102)],
           rules_lines("2", "3", "48"))

# --------------------------------------------------------------------------
# Too few pairs: the window of 48 steps holds the station's one-step gap at
# step 10, which -l 2 fills by interpolation (280 and 300 either side:
# 290); a value the run filled is no pair, so 47 pairs, and the 5-step gap
# at 49..53 (closing 54) has no donor.
net = Network([101, 102], 55)
net.pattern(102, "t", 1, 48, X_BLOCK)
net.pattern(101, "t", 1, 48, Y_BLOCK)
missing(net, 101, ["t"], 10, 10)
missing(net, 101, ["t"], 49, 53)
write_case("sub_too_few_pairs", net, [(101, 2)],
           ["-l", "2", "--substitute=5", "--calibration=48"],
           {(10, 101): {"t": "290.0"}},
           [Stretch(0, steps(10, 11), "filled"), Stretch(0, steps(49, 54), "no_donor")],
           rules_lines("2", "5", "48"))

# --------------------------------------------------------------------------
# r below the minimum, then above a lower one.
#   donor x 280, 280, 290, 290 (dx -5 -5 5 5); station y 270, 280, 280, 300
#   (mean 282.5, dy -12.5 -2.5 -2.5 17.5)
#   per block Sxy = 62.5 + 12.5 - 12.5 + 87.5 = 150, Sxx = 100,
#   Syy = 156.25 + 6.25 + 6.25 + 306.25 = 475
#   r = 150 / sqrt(47500) = 0.68825: below 0.8, no donor;
#   with --min-correlation=0.65: b = 1.5, a = 282.5 - 427.5 = -145,
#   gap 49..50 (closing 51), donor 282, 284 -> 278, 281.
net = Network([101, 102], 52)
net.pattern(102, "t", 1, 48, X_BLOCK)
net.pattern(101, "t", 1, 48, ["270.0", "280.0", "280.0", "300.0"])
missing(net, 101, ["t"], 49, 50)
net.set(102, "t", 49, ["282.0", "284.0"])
write_case("sub_correlation_below_minimum", net, [(101, 2)],
           ["-l", "1", "--substitute=2", "--calibration=48"], {},
           [Stretch(0, steps(49, 51), "no_donor")],
           rules_lines("1", "2", "48"))
write_case("sub_correlation_above_lower_minimum", net, [(101, 2)],
           ["-l", "1", "--substitute=2", "--calibration=48", "--min-correlation=0.65"],
           {(49, 101): {"t": "278.0"}, (50, 101): {"t": "281.0"}},
           [Stretch(0, steps(49, 51), "substituted", donor=102,
                    audit="from station 102: r 0.688 over 48 pairs, a -145.000, b 1.5000")],
           rules_lines("1", "2", "48", correlation="0.65"))

# --------------------------------------------------------------------------
# A leading gap and a gap open at the end. Steps 1..3 are missing at the
# station: no window before them, so they stay (leading). Window of the
# gap at 52..55, which the input ends inside: steps 4..51, 12 blocks.
# Donor 281, 283, 285, 287 -> 283, 287, 291, 295.
net = Network([101, 102], 55)
net.pattern(102, "t", 4, 51, X_BLOCK)
net.pattern(101, "t", 4, 51, Y_BLOCK)
missing(net, 101, ["t"], 1, 3)
missing(net, 101, ["t"], 52, 55)
net.set(102, "t", 52, ["281.0", "283.0", "285.0", "287.0"])
write_case("sub_leading_and_open_at_end", net, [(101, 2)],
           ["-l", "2", "--substitute=4", "--calibration=48"],
           {(51 + k, 101): {"t": v} for k, v in enumerate(["283.0", "287.0", "291.0", "295.0"], 1)},
           [Stretch(0, steps(1, 4), "leading"),
            Stretch(0, steps(52, 55), "substituted", closed=False, donor=102, audit=TEMP_AUDIT % 102)],
           rules_lines("2", "4", "48"))

# --------------------------------------------------------------------------
# Limits by variable, and a stretch interpolation fills is never
# substituted: -l temperature=3,humidity=2 --substitute=temperature=2,humidity=4.
#   humidity 49..50 missing, 51 closing: 3 steps, over 2, so substituted
#     over the window 1..48 of sub_humidity_clipped (a -61, b 2): donor 70,
#     75 -> 79, 89;
#   temperature 53..54 missing, 55 closing (286.0): 3 steps, within 3, so
#     interpolated from 280 (step 52) in thirds of 6, each 2: 282, 284;
#     the donor, which qualifies over 1..48 as above, gives none of them;
#   temperature 57..59 missing, 60 closing: 4 steps, over 3, and 3 missing,
#     over 2: too long for both.
net = Network([101, 102], 61)
net.pattern(102, "t", 1, 48, X_BLOCK)
net.pattern(101, "t", 1, 48, Y_BLOCK)
net.pattern(102, "rh", 1, 48, ["60", "60", "80", "80"])
net.pattern(101, "rh", 1, 48, ["58", "60", "98", "100"])
missing(net, 101, ["rh"], 49, 50)
net.set(102, "rh", 49, ["70", "75"])
missing(net, 101, ["t"], 53, 54)
net.set(101, "t", 55, ["286.0"])
net.set(102, "t", 53, ["285.0", "286.0"])
missing(net, 101, ["t"], 57, 59)
write_case("sub_limits_by_variable", net, [(101, 2), (101, 3)],
           ["-l", "temperature=3,humidity=2", "--substitute=temperature=2,humidity=4", "--calibration=48"],
           {(49, 101): {"rh": "79"}, (50, 101): {"rh": "89"}, (53, 101): {"t": "282.0"}, (54, 101): {"t": "284.0"}},
           [Stretch(1, steps(49, 51), "substituted", donor=102,
                    audit="from station 102: r 0.999 over 48 pairs, a -61.000, b 2.0000"),
            Stretch(0, steps(53, 55), "filled"),
            Stretch(0, steps(57, 60), "too_long")],
           [" Interpolation Hour-limit:  temperature=3,humidity=2",
            " Substitution from:         every other station",
            " Substitution limit:         temperature=2,humidity=4",
            " Minimum correlation:        0.8",
            " Calibration time steps:     48"])

# --------------------------------------------------------------------------
# A donor the header does not list: the header is refused as for a station
# not found, and the list file holds the summary and the report; no new
# file is put in place.
net = Network([101, 102], 2)
hin, _ = header(net.ids, 101, 2, False)
report = [" ", " PROCHD:  Invalid Station ID", " Requested donor station ID =  999",
          " Station IDs found in SURF.DAT file:", " 1 101", " 2 102"]
write_case_folder("sub_donor_not_in_header", stdin=None, status=1,
                  args=["-s", "101", "-t", "temperature", "-l", "2", "--substitute=4", "--donors=102,999",
                        "in.dat", "out.dat"],
                  files={"in.dat": "\n".join(hin + [x for n in (1, 2) for x in
                                                    [" ".join(hour_of(n))] + [" ".join(net.tokens(n, i))
                                                                              for i in net.ids]]) + "\n"},
                  expect={"out.dat.lst": "".join(x + CRLF for x in summary(101, 0, 2)[:-1] + rules_lines(
                      "2", "4", "720", donors="stations 102 999") + report)},
                  args_stderr=["palbrex: the input header was refused: Invalid Station ID (Requested donor station "
                               "ID = 999); the report is in the list file 'out.dat.lst'"])
