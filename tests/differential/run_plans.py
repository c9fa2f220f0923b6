"""The runs of one case: the option form with one series or with lists and
`all`, the dialogue, the gap report, and now and then a command line that
cannot be taken. The names in the run directory are fixed (in.dat,
out.dat, list.lst, changes.csv), so that the bytes of both builds compare.
"""

import shlex

VARIABLES = ("wind", "temperature", "humidity", "clouds", "pressure")
LONG_NAMES = {"-s": "--station", "-l": "--limit", "-t": "--variable"}
ODD_COMMAND_LINES = (
    ["-s", "725", "-l", "4", "in.dat", "out.dat"],
    ["-s", "725", "-l", "4", "-t", "six", "in.dat", "out.dat"],
    ["-s", "7.25", "-l", "4", "-t", "1", "in.dat", "out.dat"],
    ["-s", "725", "-l", "4", "-t", "1", "in.dat"],
    ["-s", "725", "-l", "4", "-t", "1", "in.dat", "out.dat", "extra"],
    ["--report", "-s", "725", "in.dat"],
    ["--report", "--format=xml", "in.dat"],
    ["--format=csv", "-s", "725", "-l", "4", "-t", "1", "in.dat", "out.dat"],
    ["-s", "725,", "-l", "4", "-t", "wind", "in.dat", "out.dat"],
    ["-s", "725", "-l", "", "-t", "wind", "in.dat", "out.dat"],
    ["--stat=725", "-l", "4", "-t", "wind", "in.dat", "out.dat"],
    ["-x", "in.dat", "out.dat"],
    ["-V"],
)


class Run:
    """kind: for the summary; args: after the program's name; answers: the
    bytes on standard input of a dialogue run, None for nothing there."""

    def __init__(self, kind, args, answers=None):
        self.kind = kind
        self.args = args
        self.answers = answers

    def command(self):
        text = " ".join(["palbrex"] + [shlex.quote(a) for a in self.args])
        if self.answers is not None:
            text += " < answers  # answers: %r" % self.answers.decode("latin-1")
        return text


def plan_runs(rng, case):
    makers = (single_series_run, many_series_run, dialogue_run, report_run, odd_run)
    weights = (35, 25, 20, 16, 4)
    return [rng.choices(makers, weights)[0](rng, case) for _ in range(rng.choice((1, 2, 2, 3, 3, 4)))]


def station(rng, case, absent=0.08):
    """An ID of the header mostly; now and then one it lacks."""
    if case.ids and rng.random() >= absent:
        sid = rng.choice(case.ids)
    else:
        sid = rng.randint(1, 99999)
    if sid >= 0 and rng.random() < 0.02:
        return "%07d" % sid  # leading zeros
    return str(sid)


def variable_number(rng, case):
    return case.variable if case.variable and rng.random() < 0.7 else rng.randint(1, 5)


def variable_name(rng, number):
    """A variable by its name or its number."""
    return str(number) if rng.random() < 0.3 else VARIABLES[number - 1]


def limit(rng, case, series=None):
    """An hour limit: often at a gap's edge (a gap of L missing time steps
    is filled from limit L + 1, its closing step counted), else 1, 2, 0,
    negative, small, medium or large."""
    lengths = [g[2] for g in case.gaps if series is None or g[:2] == series]
    if lengths and rng.random() < 0.3:
        length = max(lengths) if rng.random() < 0.5 else rng.choice(lengths)
        return length + rng.choice((-1, 0, 1, 1, 2))
    r = rng.random()
    if r < 0.08:
        return 1
    if r < 0.16:
        return 2
    if r < 0.20:
        return 0
    if r < 0.24:
        return -rng.randint(1, 100)
    if r < 0.36:
        return rng.randint(13, 80)
    if r < 0.44:
        return rng.choice((1000, 99999, 2147483647))
    if case.variable and r < 0.54:
        return 6  # the limit the fuzz run gave its inputs
    return rng.randint(3, 12)


def option(rng, name, value):
    """An option with its value, spelt one of the ways the command line
    takes: -s ID, -sID, --station=ID, --station ID."""
    if name in LONG_NAMES and rng.random() < 0.5:
        return [name, value] if rng.random() < 0.6 else [name + value]
    long_name = LONG_NAMES.get(name, name)
    return [long_name + "=" + value] if rng.random() < 0.7 else [long_name, value]


def fill_args(rng, station_arg, limit_arg, variable_arg):
    options = [option(rng, "-s", station_arg), option(rng, "-l", str(limit_arg)), option(rng, "-t", variable_arg)]
    if rng.random() < 0.5:
        options.append(option(rng, "--log", "changes.csv"))
    if rng.random() < 0.2:
        options.append(option(rng, "--list", "list.lst"))
    if rng.random() < 0.4:
        options.append([rng.choice(("-q", "--quiet"))])
    rng.shuffle(options)
    args = [a for o in options for a in o]
    if rng.random() < 0.05:
        return ["in.dat", "out.dat"] + args
    return args + ["in.dat", "out.dat"]


def single_series_run(rng, case):
    if case.gaps and rng.random() < 0.4:
        longest = max(case.gaps, key=lambda g: g[2])
        sid, number, _ = longest if rng.random() < 0.5 else rng.choice(case.gaps)
        station_arg = str(sid)
        variable_arg = variable_name(rng, number)
        limit_arg = limit(rng, case, (sid, number))
    else:
        station_arg, limit_arg = station(rng, case), limit(rng, case)
        variable_arg = variable_name(rng, variable_number(rng, case))
    return Run("option", fill_args(rng, station_arg, limit_arg, variable_arg))


def many_series_run(rng, case):
    if rng.random() < 0.4:
        station_arg = "all"
    else:
        station_arg = ",".join(listed(rng, [station(rng, case, 0.02) for _ in range(rng.randint(1, 5))]))
    if rng.random() < 0.4:
        variable_arg = "all"
    else:
        numbers = listed(rng, [variable_number(rng, case) for _ in range(rng.randint(1, 5))])
        variable_arg = ",".join(variable_name(rng, n) for n in numbers)
    return Run("many series", fill_args(rng, station_arg, limit(rng, case), variable_arg))


def listed(rng, items):
    """The items without repeats, which the command line refuses, but now
    and then."""
    if rng.random() < 0.05:
        return items
    return [item for k, item in enumerate(items) if item not in items[:k]]


def dialogue_run(rng, case):
    """The five answers, now and then spelt oddly, one left out or a blank
    line before a number."""
    number = case.variable or rng.randint(1, 5)
    if rng.random() < 0.03:
        number = rng.choice((0, 6, 7))
    answers = ["in.dat", "out.dat", station(rng, case), str(limit(rng, case)), str(number)]
    if rng.random() < 0.15:
        k = rng.randint(2, 4)
        answers[k] = rng.choice((" " + answers[k], answers[k] + " extra", answers[k] + ",", "1*" + answers[k],
                                 "\n" + answers[k], answers[k] + "h"))
    if rng.random() < 0.02:
        answers[0] = "missing.dat"
    if rng.random() < 0.03:
        answers = answers[:rng.randint(0, 4)]
    return Run("dialogue", [], "".join(a + "\n" for a in answers).encode("latin-1"))


def report_run(rng, case):
    options = []
    if rng.random() < 0.5:
        options.append(option(rng, "--limit", str(limit(rng, case))))
    if rng.random() < 0.5:
        options.append(option(rng, "--format", rng.choice(("csv", "csv", "text"))))
    rng.shuffle(options)
    return Run("report", ["--report"] + [a for o in options for a in o] + ["in.dat"])


def odd_run(rng, case):
    return Run("usage", list(rng.choice(ODD_COMMAND_LINES)))
