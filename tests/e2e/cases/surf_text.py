"""The text of SURF.DAT files as the program writes them, and of its list
file and change log, for the generators of the end-to-end cases. Built
from literal decimal values by the record layout alone:
  * reals: F8.3 of the exact 32-bit value of the literal, rounded half to
    even at the third decimal;
  * integers: I4, right-justified.
No program code is called.
"""

import datetime
import struct
from decimal import Decimal, ROUND_HALF_EVEN

CRLF = "\r\n"

# --------------------------------------------------------------------------
# Layout helpers
# --------------------------------------------------------------------------


def f32(text):
    """Exact value of the 32-bit real nearest to the literal decimal."""
    return struct.unpack("<f", struct.pack("<f", float(Decimal(text))))[0]


def F(text, w=8, d=3):
    """Fw.d of the 32-bit real read from the literal text."""
    exact = Decimal(f32(text))
    q = exact.quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    if q == 0:
        q = abs(q)
    s = format(q, "f")
    if s.startswith("0.") and len(s) + 1 > w:
        s = s[1:]
    if s.startswith("-0.") and len(s) > w:
        s = "-" + s[2:]
    return "*" * w if len(s) > w else s.rjust(w)


def I(text, w):
    s = str(int(text))
    return "*" * w if len(s) > w else s.rjust(w)


# StationObs order: wind_speed wind_dir cloud_aux cloud_cover
#                   temperature rel_humidity pressure obs_code
KINDS = "RRIIRIRI"
FIELDS = {"ws": 0, "wd": 1, "aux": 2, "cc": 3, "t": 4, "rh": 5, "p": 6, "code": 7}


def station_line(tokens):
    assert len(tokens) == 8
    parts = []
    for kind, tok in zip(KINDS, tokens):
        parts.append(" " + (F(tok) if kind == "R" else I(tok, 4)))
    line = "".join(parts)
    assert len(line) == 56
    return line


def time_line(t, subhourly):
    if subhourly:
        y1, d1, h1, s1, y2, d2, h2, s2 = t
        return (I(y1, 4) + I(d1, 4) + I(h1, 4) + I(s1, 5) + "   "
                + I(y2, 4) + I(d2, 4) + I(h2, 4) + I(s2, 5))
    y, d, h = t
    return I(y, 4) + I(d, 4) + I(h, 4)


# --------------------------------------------------------------------------
# Header and run summary
# --------------------------------------------------------------------------

ADDED = {
    1: "PALBREX: interpolate   Winds  in time for station ID ",
    2: "PALBREX: interpolate   Temps  in time for station ID ",
    3: "PALBREX: interpolate    RH    in time for station ID ",
    4: "PALBREX: interpolate   Cloud  in time for station ID ",
    5: "PALBREX: interpolate Pressure in time for station ID ",
}
LABELS = {1: "Wind    ", 2: "Temp    ", 3: "RHum    ", 4: "Cloud   ", 5: "Pressure"}


def header(ids, stn_id, var_type, subhourly):
    """Returns (input text with LF, expected output lines)."""
    version = "2.1" if subhourly else "2.0"
    label = "Gap filling test data"
    comment = "Made by hand for the gap tests"
    ds_in = "SURF.DAT".ljust(16) + version.ljust(16) + label
    if subhourly:
        ints = ["2010", "5", "13", "0", "2010", "5", "14", "0"]
    else:
        ints = ["1995", "1", "1", "1995", "1", "23", "0"]
    ints = ints + [str(len(ids))]
    inp = [ds_in, "1", comment, "NONE"]
    if subhourly:
        inp.append("UTC+0000")
    inp += [" ".join(ints), " ".join(str(i) for i in ids)]
    out = [
        ds_in.ljust(96),
        "   2",
        comment.ljust(80),
        ADDED[var_type] + I(stn_id, 8),
        "NONE    ",
    ]
    if subhourly:
        out.append("UTC+0000")
    out.append("".join(I(v, 6) for v in ints))
    out += [I(i, 8) for i in ids]
    assert len(out[0]) == 96 and len(out[3]) == 61
    return inp, out


def summary(stn_id, limit, var_type):
    return [
        "", "", "",
        " " * 26 + "PALBREX OUTPUT SUMMARY",
        " " * 19 + "VERSION:  7.0.0    LEVEL:  140911  ",
        "", "", "",
        " INPUT  SURF.DAT File:     " + "in.dat".ljust(80),
        " OUTPUT SURF.DAT File:     " + "out.dat".ljust(80),
        " Interpolate Station ID:    " + str(stn_id),
        " Interpolation Type:       " + LABELS[var_type],
        " Interpolation Hour-limit:  " + str(limit),
    ]


SEPARATORS = [" " + "-" * 50, " ", " " + "-" * 50]

# The change log: the variable's name and the fields it owns (tested first),
# and where each field stands in the 56-column station line.
VARIABLE_NAMES = {1: "wind", 2: "temperature", 3: "humidity", 4: "clouds", 5: "pressure"}
LOG_FIELDS = {
    1: [("ws", "wind_speed"), ("wd", "wind_dir")],
    2: [("t", "temperature")],
    3: [("rh", "rel_humidity")],
    4: [("cc", "cloud_cover"), ("aux", "cloud_aux")],
    5: [("p", "pressure")],
}
FIELD_COLUMNS = {2: slice(19, 23), 3: slice(24, 28), 4: slice(29, 37), 5: slice(38, 42), 6: slice(43, 51)}


def clock(year, jday, hour, second):
    """The time on the file's clock: 1 January of the year, then the day,
    hour and seconds counted on from there."""
    start = datetime.datetime(int(year), 1, 1)
    moment = start + datetime.timedelta(days=int(jday) - 1, hours=int(hour), seconds=int(second or 0))
    return moment.strftime("%Y-%m-%dT%H:%M:%S")


def stored(x):
    """x rounded to the nearest 32-bit real, as the fill stores a value."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


M = "9999.0"   # missing real
MI = "9999"    # missing integer
