"""Reads a SURF.DAT file into its station IDs and time steps, each value as
the program holds it: reals as 32-bit floats, the rest as integers.

The header may have either form (the ID list after a NONE keyword line, or
the detail form with one line per station), hourly or sub-hourly (version
2.1). Time steps are read as whitespace-separated values, each read taking
lines (blank ones skipped) until it has its values: enough for generated
files and for the program's own output. Commas, slashes, repeat counts and
quoted values in a time step are refused rather than read wrongly.
"""
import struct

FIELDS = ("wind_speed", "wind_dir", "cloud_aux", "cloud_cover", "temperature", "rel_humidity", "pressure", "code")
INTEGER_FIELDS = frozenset(("cloud_aux", "cloud_cover", "rel_humidity", "code"))
MISSING = 9999


def single(value):
    """The 32-bit float nearest to `value`, as a Python float."""
    return struct.unpack("f", struct.pack("f", value))[0]


def stamp_text(stamp):
    """A stamp as the time line shows it: year, day, hour (and second)."""
    return " ".join(str(v) for v in stamp if v is not None)


def is_missing(value):
    return value == MISSING


class TimeStep:
    """One time step: its stamp (year, jday, hour, second; the end of the
    period in sub-hourly files, second None in hourly ones) and, per station
    in header order, {field: value}."""

    def __init__(self, stamp, stations):
        self.stamp = stamp
        self.stations = stations


class SurfFile:
    def __init__(self, ids, subhourly, steps):
        self.ids = ids
        self.subhourly = subhourly
        self.steps = steps

    def station_index(self, station_id):
        """Position of a station in the header; a repeated ID means its last
        place, as the program takes it."""
        return max(i for i, sid in enumerate(self.ids) if sid == station_id)


class _Lines:
    def __init__(self, lines, at):
        self.lines = lines
        self.at = at

    def values(self, count):
        """The next `count` values of a read that starts on a new line."""
        found = []
        while len(found) < count:
            if self.at >= len(self.lines):
                raise ValueError("the file ends inside a time step")
            line = self.lines[self.at]
            self.at += 1
            if any(c in line for c in ",/*'\""):
                raise ValueError("line %d: commas, slashes, repeat counts and quotes are not read here" % self.at)
            found += line.split()
        return found[:count]

    def more(self):
        while self.at < len(self.lines) and not self.lines[self.at].strip():
            self.at += 1
        return self.at < len(self.lines)


def _header(lines):
    """Station IDs, whether sub-hourly, and the line after the header."""
    subhourly = lines[0][16:32].strip() == "2.1"
    at = 2 + int(lines[1].split()[0])
    detail = lines[at].split()[0] != "NONE"
    at += 1 + (2 if detail else 0) + (1 if subhourly else 0)
    count = int(lines[at].split()[-1])
    at += 1
    ids = []
    if detail:
        ids = [int(lines[at + i].split()[0]) for i in range(count)]
        at += count
    else:
        while len(ids) < count:
            ids += [int(x) for x in lines[at].split()]
            at += 1
    return ids, subhourly, at


def _station_values(texts):
    values = {}
    for field, text in zip(FIELDS, texts):
        values[field] = int(text) if field in INTEGER_FIELDS else single(float(text))
    return values


def read_surfdat(path):
    with open(path, encoding="latin-1", newline="") as fh:
        lines = fh.read().splitlines()
    ids, subhourly, at = _header(lines)
    reader = _Lines(lines, at)
    steps = []
    while reader.more():
        time = [int(x) for x in reader.values(8 if subhourly else 3)]
        stamp = (time[4], time[5], time[6], time[7]) if subhourly else (time[0], time[1], time[2], None)
        stations = [_station_values(reader.values(8)) for _ in ids]
        steps.append(TimeStep(stamp, stations))
    return SurfFile(ids, subhourly, steps)
