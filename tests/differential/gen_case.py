"""One generated case: the input file and what the runs need to know of it.

Most inputs are generated whole (header, time steps, now and then damage:
a file cut short, a bad character, a line of text at the end); a few hold
a gap so long that the time steps it holds leave memory for the scratch
file; a few come from the fuzz corpora (a whole-run input, or a file of
time steps under a generated header).
"""

import os

from gen_header import header_lines
from gen_series import make_series
from gen_text import Style, time_step_lines

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
BAD_CHARACTERS = ("x", "#", "\0", "\xff", "'", '"', "1.2.3", "*", "&")
OLD_OUTPUT = b"output of an earlier run\r\nits second line\r\n"


class Case:
    """input: the bytes of in.dat; ids: the station IDs of its header (as
    written, duplicates included); gaps: (station ID, variable, length) of
    the gaps made; variable: the variable the input was made for, if any;
    kind: what made it and form: its header's layout, for the summary;
    files: every file the run directory starts with."""

    def __init__(self, kind, data, ids, gaps=(), variable=None, form=None):
        self.kind = kind
        self.input = data
        self.ids = ids
        self.gaps = list(gaps)
        self.variable = variable
        self.form = form
        self.files = {"in.dat": data}


def make_case(rng):
    r = rng.random()
    if r < 0.04:
        case = run_corpus_case(rng)
    elif r < 0.07:
        case = time_step_corpus_case(rng)
    elif r < 0.10:
        case = generated_case(rng, long_gap=True)
    else:
        case = generated_case(rng)
    if rng.random() < 0.25:
        # Files of an earlier run, which a run replaces or leaves as they were.
        for name in ("out.dat", "out.dat.lst", "list.lst", "changes.csv"):
            case.files[name] = OLD_OUTPUT
    return case


def station_count(rng):
    r = rng.random()
    if r < 0.03:
        return 0
    if r < 0.06:
        return rng.randint(21, 25)
    return rng.choice((1, 1, 2, 3, 4, 5, rng.randint(6, 19), rng.randint(6, 19), 20))


def step_count(rng):
    r = rng.random()
    if r < 0.02:
        return 0
    if r < 0.08:
        return rng.randint(1, 5)
    if r < 0.5:
        return rng.randint(6, 60)
    if r < 0.9:
        return rng.randint(61, 400)
    return rng.randint(401, 3000)


def station_ids(rng, n):
    ids = rng.sample(range(1, 100000), n)
    if n and rng.random() < 0.03:
        # An ID that fills its field I8, one too wide for it, a negative one.
        ids[rng.randrange(n)] = rng.choice((12345678, 99999999, 123456789, -42))
    if n > 1 and rng.random() < 0.08:
        ids[rng.randrange(n)] = ids[rng.randrange(n)]  # one station listed twice
    return ids


def generated_case(rng, long_gap=False):
    subhourly = rng.random() < 0.35
    detail = rng.random() < 0.4
    if long_gap:
        n_stations, n_steps = rng.randint(2, 4), rng.randint(20000, 40000)
    else:
        n_stations, n_steps = station_count(rng), step_count(rng)
    ids = station_ids(rng, n_stations)
    series = make_series(rng, n_stations, n_steps, subhourly, long_gap)
    style = Style(rng)
    if long_gap:
        style.layout = "written"  # quick to write; the held steps are what counts
    stamps = series.stamps or [(2001, 1, 0, 0, 2001, 1, 1, 0) if subhourly else (2001, 1, 0)]
    count = header_station_count(rng, n_stations)
    lines = header_lines(rng, ids, count, subhourly, detail, stamps[0], stamps[-1])
    head = "".join(line + style.eol(rng) for line in lines)
    body = []
    for stamp, stations in zip(series.stamps, series.values):
        for line in time_step_lines(rng, style, stamp, stations):
            body.append(line.replace("\n", style.eol(rng)) + style.eol(rng))
            if style.blank_line_rate and rng.random() < style.blank_line_rate:
                body.append(rng.choice(("", "   ", "\t")) + style.eol(rng))
    text = head + "".join(body)
    if rng.random() < 0.05:
        text += rng.choice(("\n\n", "   \n", "\r\n\r\n"))  # blank lines after the last time step
    data = damaged(rng, text.encode("latin-1"), len(head))
    kind = "long gap" if long_gap else "generated"
    form = ("sub-hourly" if subhourly else "hourly") + (" detail" if detail else " ID list")
    gaps = [(ids[s], v, length) for s, v, length in series.gaps]
    return Case(kind, data, ids, gaps, form=form)


def header_station_count(rng, n):
    """The station count the integer line gives: mostly the number of IDs."""
    r = rng.random()
    if r < 0.01:
        return -rng.randint(1, 5)
    if r < 0.02:
        return max(0, n + rng.choice((-1, 1)))
    return n


def damaged(rng, data, body_start):
    """The file cut inside the time steps, a bad character in a value, or a
    line of text at the end, in about one case in twelve."""
    r = rng.random()
    if r > 0.08 or len(data) <= body_start:
        return data
    at = rng.randrange(body_start, len(data))
    if r < 0.035:
        return data[:at]
    if r < 0.07:
        while at < len(data) and data[at:at + 1] in b" \t\r\n,":
            at += 1
        return data[:at] + rng.choice(BAD_CHARACTERS).encode("latin-1") + data[at + 1:]
    return data + rng.choice((b"END\n", b"1995 1 1 trailing\n", b"\x1a"))


def corpus_files(name):
    folder = os.path.join(CORPUS, name)
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def run_corpus_case(rng):
    """A whole-run fuzz input: its first byte chose the variable, and the
    fuzz run's answers were station 725 and limit 6."""
    names = corpus_files("run")
    if not names:
        return generated_case(rng)
    with open(os.path.join(CORPUS, "run", rng.choice(names)), "rb") as fh:
        raw = fh.read()
    if not raw:
        return generated_case(rng)
    return Case("run corpus", raw[1:], [725], variable=1 + raw[0] % 5)


def time_step_corpus_case(rng):
    """A time-step fuzz input under a header of its shape: the first byte
    chose sub-hourly time lines and the number of stations, the file of
    time steps starts at the fifth."""
    names = corpus_files("time_step")
    if not names:
        return generated_case(rng)
    with open(os.path.join(CORPUS, "time_step", rng.choice(names)), "rb") as fh:
        raw = fh.read()
    if len(raw) < 4:
        return generated_case(rng)
    subhourly = raw[0] & 1 == 1
    n_stations = 1 + (raw[0] >> 1) % 20
    ids = station_ids(rng, n_stations)
    detail = rng.random() < 0.3
    first = (2001, 1, 0, 0, 2001, 1, 1, 0) if subhourly else (2001, 1, 0)
    lines = header_lines(rng, ids, n_stations, subhourly, detail, first, first)
    head = "".join(line + "\n" for line in lines).encode("latin-1")
    form = ("sub-hourly" if subhourly else "hourly") + (" detail" if detail else " ID list")
    return Case("time-step corpus", head + raw[4:], ids, form=form)
