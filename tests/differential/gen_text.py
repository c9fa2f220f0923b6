"""Writes the time steps of a case as text, in one of three layouts: the
fixed columns the program writes itself (the reader's fast path), plain
values with single blanks, or free-format variety. Any layout may have
odd time steps: a field not quite in the written columns, values spread
over lines or all on one, commas, tabs, null values, slashes, repeat counts
r*c and text after the values.
"""

from gen_series import REAL_SLOTS

LAYOUTS = ("written", "plain", "free")
SEPARATORS = (" ", "  ", ",", ", ", " ,", "\t", " \t ")
TRAILING_TEXT = (" abc", "  1 2 3", "\t! note", " 9999", " x y", " /", "   '")


class Style:
    """How one case writes its time steps."""

    def __init__(self, rng):
        self.layout = rng.choices(LAYOUTS, (45, 25, 30))[0]
        self.line_end = rng.choices(("\n", "\r\n", "mixed"), (70, 25, 5))[0]
        self.odd_rate = rng.choice((0, 0, 0.01, 0.05, 0.3))
        self.blank_line_rate = rng.choice((0, 0, 0, 0.01, 0.1))
        self.decimals = rng.choice((None, 1, 2, 3))  # plain: None writes the shortest form

    def eol(self, rng):
        if self.line_end == "mixed":
            return rng.choice(("\n", "\r\n"))
        return self.line_end


def time_step_lines(rng, style, stamp, stations):
    """The lines of one time step: its time line and a line per station,
    or, for an odd step, free-format variety over the whole step, which the
    program reads as one list of values."""
    odd = rng.random() < style.odd_rate
    if style.layout == "written" and (not odd or rng.random() < 0.5):
        lines = [written_time_line(stamp)] + [written_station_line(values) for values in stations]
        if odd:
            k = rng.randrange(len(lines))
            lines[k] = near_written(rng, lines[k], k == len(lines) - 1)
        return lines
    groups = [[str(v) for v in stamp]]
    groups += [[value_text(rng, style, v, REAL_SLOTS[k]) for k, v in enumerate(values)] for values in stations]
    if style.layout == "plain" and not odd:
        return [" ".join(group) for group in groups]
    return free_step(rng, groups).split("\n")


def written_time_line(stamp):
    if len(stamp) == 3:
        return "%4d%4d%4d" % stamp
    return "%4d%4d%4d%5d   %4d%4d%4d%5d" % stamp


def written_station_line(values):
    return "".join(" " + written_field(v, real) for v, real in zip(values, REAL_SLOTS))


def written_field(value, real):
    if isinstance(value, float) and real:
        return "%8.3f" % value
    if isinstance(value, int) and not real:
        return "%4d" % value
    return str(value).rjust(8 if real else 4)


def near_written(rng, line, ends_step):
    """A line almost in the written columns: one change the fast path must
    notice, the values read as before (a sign or leading zero where there
    was a blank, a tab or comma between values, a column more or less, text
    after the step's last value)."""
    padding = [k for k in range(1, len(line)) if line[k] == " " and line[k - 1] == " "]
    change = rng.randrange(5)
    if change == 0 or not padding:
        return line + rng.choice((" ", "\t", "  x") if ends_step else (" ", "\t"))
    k = rng.choice(padding)
    if change == 1:
        return line[:k] + line[k + 1:]
    if change == 2:
        return line[:k] + " " + line[k:]
    if change == 3:
        before_value = [j for j in padding if j + 1 < len(line) and line[j + 1] != " "]
        j = rng.choice(before_value) if before_value else k
        return line[:j] + rng.choice("0+-") + line[j + 1:]
    return line[:k] + rng.choice("\t,") + line[k + 1:]


def value_text(rng, style, value, real):
    """A value as free-format text: sometimes shorter, signed, with an
    exponent or leading zeros; text already made is kept."""
    if isinstance(value, str):
        return value
    if not real or isinstance(value, int):
        form = rng.random()
        if form < 0.03:
            return "+%d" % value
        if form < 0.05 and value >= 0:
            return "%03d" % value
        return str(value)
    if style.layout == "plain" and style.decimals is not None:
        return "%.*f" % (style.decimals, value)
    form = rng.random()
    if form < 0.5:
        return shortest(value)
    if form < 0.8:
        return "%.3f" % value
    if form < 0.88:
        return "%.4e" % value
    if form < 0.92:
        return shortest(value).replace("e", "E")
    if form < 0.96 and 0 < abs(value) < 1:
        return shortest(value).replace("0.", ".", 1)
    return "%+.2f" % value


def shortest(value):
    text = repr(value)
    return text[:-2] + "." if text.endswith(".0") and len(text) < 12 else text


def free_step(rng, groups):
    """A time step in free format: groups are the time line's values and
    each station's, a line each unless the step is all on one line or
    spread over more. Nulls keep a value of the time step before; a slash
    ends the step, the values after it left out, and so do their lines.
    Text after the last value is never read. Line breaks are "\n"; the
    case's line end replaces them."""
    items = [(item, k == 0) for group in groups for k, item in enumerate(group)]
    if rng.random() < 0.12:
        for _ in range(rng.randint(1, 3)):
            at = rng.randrange(len(items))
            items[at] = (None, items[at][1])
    slash = rng.random() < 0.08
    if slash:
        items = items[:rng.randrange(len(items))]
    if rng.random() < 0.25:
        items = with_repeat_counts(rng, items)
    nulls = any(item is None for item, _ in items)
    if nulls:
        # A null value needs commas: two with nothing but blanks between.
        separators = (",", ", ", " ,", " , ")
        line_break = ",\n"
    else:
        separators = SEPARATORS if rng.random() < 0.6 else (rng.choice(SEPARATORS),)
        line_break = "\n"
    one_line = rng.random() < 0.1
    text = "\t" if rng.random() < 0.05 else " " * rng.choice((0, 1, 1, 4))
    for i, (item, starts_line) in enumerate(items):
        if i:
            if (starts_line and not one_line) or rng.random() < 0.03:
                text += line_break + ("\n" if rng.random() < 0.02 else "")
            else:
                text += rng.choice(separators)
        text += "" if item is None else item
    if items and items[-1][0] is None:
        text += ","  # a null at the end needs its comma too
    if slash:
        text += rng.choice(("/", " /", ",/", " / left after the slash"))
    elif rng.random() < 0.08:
        text += rng.choice(TRAILING_TEXT)
    return text


def with_repeat_counts(rng, items):
    """Runs of equal values (or nulls) as r*c (or r*), also across the end
    of a line; items are (value, starts a line)."""
    out = []
    i = 0
    while i < len(items):
        j = i
        while j + 1 < len(items) and items[j + 1][0] == items[i][0]:
            j += 1
        value, starts_line = items[i]
        count = j - i + 1
        if count > 1 or rng.random() < 0.1:
            out.append(("%d*%s" % (count, "" if value is None else value), starts_line))
        else:
            out.append(items[i])
        i = j + 1
    return out
