#!/usr/bin/env python3
"""The many-series run against the single runs it stands for.

usage: merge_property.py PALBREX GEN_SURFDAT WORKDIR

On generated files with gaps of every variable at every station (hourly and
sub-hourly, both header forms, several hour limits, and networks of
correlated stations whose long gaps are substituted from neighbours), one
run fills many series; each series is also filled by a single run of its
own. The output of the one run must be the field-by-field merge of the
single runs' outputs: each series' own values from its single run, every
other value as in any single run, and the header of a single run with its
added comment lines for every series, in the order the series were given.
Its list file and change log must hold each series' stretches as its single
run does, the list file each time step of a stretch as the output's time
line and that series' station line alone. A run that substitutes is also checked against the rules by
tests/e2e/substitution/recompute.py, which works every substituted value out
again from the input. Exits 0 when every case holds; otherwise prints the
first difference and exits 1.
"""
import csv
import os
import subprocess
import sys

# The columns (0-based, end excluded) of the values each variable owns in a
# 56-column station line.
OWNED = {
    "wind": [(1, 9), (10, 18)],
    "temperature": [(29, 37)],
    "humidity": [(38, 42)],
    "clouds": [(24, 28), (19, 23)],
    "pressure": [(43, 51)],
}
ALL = ["wind", "temperature", "humidity", "clouds", "pressure"]
RECOMPUTE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "substitution", "recompute.py")


def place_of(ids, station):
    """The 0-based place of a station in the header's list: a station listed
    twice is the later one, as a run takes it."""
    return max(i for i, sid in enumerate(ids) if sid == station)


def run(palbrex, args, cwd):
    done = subprocess.run([palbrex, "-q"] + args, cwd=cwd, capture_output=True)
    if done.returncode != 0:
        sys.exit("palbrex %s: status %d: %s" % (" ".join(args), done.returncode, done.stderr.decode()))


def read_lines(path):
    with open(path, "rb") as fh:
        return fh.read().decode("latin-1").split("\r\n")


def header_length(lines):
    """Lines up to the first time step of an output, its station count, and
    the line after its last comment (those a single run adds end there)."""
    comments = int(lines[1])
    at = 2 + comments
    keyword = lines[at]
    detail = keyword != "NONE    "
    subhourly = lines[0][16:32] == "2.1".ljust(16)
    at += 1 + (2 if detail else 0) + (1 if subhourly else 0)
    n_stations = int(lines[at].split()[-1])
    return at + 1 + n_stations, n_stations, 2 + comments


def expected_merge(singles, series, added):
    """singles: {(station, variable): output lines}; series in the order
    given; added: the comment lines a single run adds."""
    first = singles[series[0]]
    length, n_stations, comments_end = header_length(first)
    added_at = comments_end - added
    comment_count = int(first[1]) - added
    merged = list(first[:added_at])
    merged[1] = "%4d" % (comment_count + added * len(series))
    for s in series:
        merged += singles[s][added_at:comments_end]
    merged += first[comments_end:length]
    positions = {}
    ids = [int(line[:8]) for line in first[length - n_stations:length]]
    for s in series:
        positions[s] = place_of(ids, s[0])
    body = list(first[length:])
    step = 1 + n_stations
    for k in range(0, len(body) - 1, step):
        for s in series:
            line_no = length + k + 1 + positions[s]
            row = list(body[k + 1 + positions[s]])
            source = singles[s][line_no]
            for begin, end in OWNED[s[1]]:
                row[begin:end] = source[begin:end]
            body[k + 1 + positions[s]] = "".join(row)
    return merged + body


def cut_inside_a_gap(path):
    """Cuts the input after the last time step in which a temperature is
    missing, so that stretches are still open where the input ends."""
    with open(path) as fh:
        lines = fh.read().split("\n")
    ids = station_ids(lines)
    subhourly = lines[0][16:32].strip() == "2.1"
    first_step = next(i for i, line in enumerate(lines) if len(line) == (37 if subhourly else 12))
    step = 1 + len(ids)
    starts = range(first_step, len(lines) - step + 1, step)
    last = max(k for k in starts if any(line[29:37] == "9999.000" for line in lines[k + 1:k + step]))
    with open(path, "w") as fh:
        fh.write("\n".join(lines[:last + step]) + "\n")


def check(palbrex, work, name, make_input, fill_args, station_arg, variable_arg):
    """make_input(folder) writes the case's in.dat; fill_args: the options
    of the fill, given to every run alike."""
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    make_input(folder)
    run(palbrex, ["-s", station_arg, *fill_args, "-t", variable_arg, "--log=many.csv", "in.dat", "many.dat"], folder)
    many = read_lines(os.path.join(folder, "many.dat"))
    # The series in the order given: stations, then for each the variables.
    with open(os.path.join(folder, "in.dat")) as fh:
        ids = station_ids(fh.read().split("\n"))
    stations = ids if station_arg == "all" else [int(x) for x in station_arg.split(",")]
    variables = ALL if variable_arg == "all" else variable_arg.split(",")
    series = [(st, v) for st in stations for v in variables]
    singles = {}
    for st, v in series:
        out = "single-%d-%s.dat" % (st, v)
        run(palbrex, ["-s", str(st), *fill_args, "-t", v, "--log=%s.csv" % out, "in.dat", out], folder)
        singles[(st, v)] = read_lines(os.path.join(folder, out))
    substitutes = any(arg.startswith("--substitute") for arg in fill_args)
    expected = expected_merge(singles, series, 2 if substitutes else 1)
    if many != expected:
        for i, (got, want) in enumerate(zip(many, expected)):
            if got != want:
                print("%s: line %d\n  got  %r\n  want %r" % (name, i + 1, got, want))
                return False
        print("%s: %d lines, expected %d" % (name, len(many), len(expected)))
        return False
    many_list = read_lines(os.path.join(folder, "many.dat.lst"))
    if not list_shows_output(name, many_list, many, series):
        return False
    if not stretches_are_the_single_runs(name, folder, many_list, series, ids):
        return False
    if substitutes and not rules_hold(name, folder, fill_args, station_arg, variable_arg):
        return False
    print("%s: %d series agree" % (name, len(series)))
    return True


def rules_hold(name, folder, fill_args, station_arg, variable_arg):
    """The many-series run's change log and output against the rules of
    substitution, worked out again from the input."""
    done = subprocess.run([sys.executable, RECOMPUTE, "in.dat", "many.csv", "--output", "many.dat", "-s", station_arg,
                           "-t", variable_arg, *fill_args], cwd=folder, capture_output=True, text=True)
    print("%s: %s" % (name, done.stdout.strip().replace("\n", "\n  ")))
    if done.returncode != 0 or "substituted" not in done.stdout:
        print("%s: the substitution does not hold to the rules, or substituted nothing: %s" % (name, done.stderr))
        return False
    return True


def stretch_lines(lst):
    """The lines of a list file after its summary (from the first separator
    line) and before the totals a run that substitutes ends it with; `lst`
    as read_lines splits it."""
    separator = " " + "-" * 50
    begin = lst.index(separator) if separator in lst else len(lst)
    end = next((i for i in range(begin, len(lst)) if lst[i].startswith(" Gaps interpolated:")), len(lst))
    # The split of the last line end leaves an empty text.
    return lst[begin:end - 1 if end == len(lst) and lst[-1] == "" else end]


def list_shows_output(name, lst, out, series):
    """Each stretch in the list file names one of the series and holds, for
    time steps one after another in the output, the time line and that
    series' station line exactly as the output has them, and nothing else;
    stretches come in input order of their first time step."""
    length, n_stations, _ = header_length(out)
    step = 1 + n_stations
    body = out[length:]
    ids = [int(line[:8]) for line in out[length - n_stations:length]]
    starts = {}
    for k in range(0, len(body) - 1, step):
        starts.setdefault(body[k], []).append(k // step)
    labels = {"wind": "Wind", "temperature": "Temp", "humidity": "RHum", "clouds": "Cloud", "pressure": "Pressure"}
    position = {"Station %d %s" % (st, labels[v]): place_of(ids, st) for st, v in series}
    separators = [" " + "-" * 50, " ", " " + "-" * 50]

    def shown(first, count, at):
        return [line for f in range(first, first + count) for line in (body[f * step], body[f * step + 1 + at])]

    previous_first = -1
    lines = stretch_lines(lst)
    at = 0
    blocks = 0
    while at < len(lines):
        title = lines[at + 3] if at + 3 < len(lines) else ""
        who, _, rest = title[1:].partition(": ")
        if lines[at:at + 3] != separators or who not in position:
            print("%s: list block at line %d: %r is not the separators and a series' line" % (name, at, title))
            return False
        count = int(rest.split()[0])
        steps = lines[at + 4:at + 4 + 2 * count]
        first = next((f for f in starts.get(steps[0], []) if f >= previous_first and
                      shown(f, count, position[who]) == steps), None)
        if first is None:
            print("%s: list block %r is not the time lines and its station's lines of output time steps in order"
                  % (name, title))
            return False
        previous_first = first
        at += 4 + 2 * count
        blocks += 1
    return blocks > 0


SUBSTITUTED = " Substituted "


def single_stretches(lst):
    """The stretches of a single run's list file, each (where its values are
    from, when substituted, or None; the text of its time steps): each opens
    with three separator lines, a substituted one then with its line."""
    separators = " " + "-" * 50 + "\n \n " + "-" * 50
    found = []
    for part in "\n".join(stretch_lines(lst)).split(separators)[1:]:
        lines = part.strip("\n").split("\n")
        audit = lines.pop(0)[len(SUBSTITUTED):] if lines[0].startswith(SUBSTITUTED) else None
        found.append((audit, "\n".join(lines)))
    return found


def many_stretches(lst):
    """The stretches of the many-series list file by the line naming their
    station and variable, each (where its values are from, when substituted,
    or None; the time line and station line of each of its time steps), in
    list order."""
    stretches = {}
    lines = stretch_lines(lst)
    titles = [i for i in range(len(lines)) if lines[i].startswith(" Station ") and ": " in lines[i]]
    for n, i in enumerate(titles):
        end = titles[n + 1] - 3 if n + 1 < len(titles) else len(lines)
        who, _, became = lines[i][1:].partition(": ")
        audit = became.partition(", substituted ")[2] or None
        stretches.setdefault(who, []).append((audit, "\n".join(lines[i + 1:end]).strip("\n")))
    return stretches


def log_rows(path):
    """The rows of a change log by station and field, each list in log order."""
    rows = {}
    with open(path, newline="") as fh:
        for row in list(csv.reader(fh))[1:]:
            rows.setdefault((row[0], row[6]), []).append(row)
    return rows


def own_view(stretch, station_at, n_stations, variable):
    """A stretch's time lines and, of the series' station, its own values:
    what a series' stretch shows whatever the other series filled."""
    lines = stretch.split("\n")
    step = 1 + n_stations
    view = []
    for k in range(0, len(lines), step):
        station_line = lines[k + 1 + station_at]
        view.append((lines[k], [station_line[a:b] for a, b in OWNED[variable]]))
    return view


def stretches_are_the_single_runs(name, folder, many_list, series, ids):
    """Every series' stretches, in the list file and in the change log, are
    those of its single run, in the same order: none left out, none added.
    ids: the input's station IDs, in header order."""
    many_log = log_rows(os.path.join(folder, "many.csv"))
    listed = many_stretches(many_list)
    labels = {"wind": "Wind", "temperature": "Temp", "humidity": "RHum", "clouds": "Cloud", "pressure": "Pressure"}
    fields = {"wind": ("wind_speed", "wind_dir"), "temperature": ("temperature",), "humidity": ("rel_humidity",),
              "clouds": ("cloud_cover", "cloud_aux"), "pressure": ("pressure",)}
    for st, v in series:
        single = "single-%d-%s.dat" % (st, v)
        want = single_stretches(read_lines(os.path.join(folder, single + ".lst")))
        got = listed.get("Station %d %s" % (st, labels[v]), [])
        at = place_of(ids, st)
        # A stretch of the many-series run holds its own station's line alone.
        got = [(audit, own_view(stretch, 0, 1, v)) for audit, stretch in got]
        want = [(audit, own_view(stretch, at, len(ids), v)) for audit, stretch in want]
        if got != want:
            print("%s: station %d %s: %d stretches listed, the single run lists %d" % (name, st, v, len(got),
                                                                                      len(want)))
            return False
        single_log = log_rows(os.path.join(folder, single + ".csv"))
        if any(many_log.get((str(st), f), []) != single_log.get((str(st), f), []) for f in fields[v]):
            print("%s: station %d %s: the change log rows differ from the single run's" % (name, st, v))
            return False
    return True


def station_ids(lines):
    """The station IDs of a generated input, in header order."""
    subhourly = lines[0][16:32].strip() == "2.1"
    at = 2 + int(lines[1])
    detail = lines[at].strip() != "NONE"
    at += 1 + (2 if detail else 0) + (1 if subhourly else 0)
    n = int(lines[at].split()[-1])
    if detail:
        return [int(lines[at + 1 + i].split()[0]) for i in range(n)]
    ids = []
    at += 1
    while len(ids) < n:
        ids += [int(x) for x in lines[at].split()]
        at += 1
    return ids


def generated(gen, gen_args, cut=False):
    """An input of bench/gen_surfdat.py, with gaps of every series."""
    def make(folder):
        subprocess.run([sys.executable, gen, "--out", "in.dat", "--answers", "answers.txt", "--gaps-everywhere"]
                       + gen_args, cwd=folder, check=True)
        if cut:
            cut_inside_a_gap(os.path.join(folder, "in.dat"))
    return make


def network(gen, network_args, cut=False):
    """A network of correlated stations with stretches hidden, of
    bench/skill/make_network.py."""
    def make(folder):
        script = os.path.join(os.path.dirname(gen), "skill", "make_network.py")
        subprocess.run([sys.executable, script, "--out", "in.dat", "--hidden", "hidden.csv"] + network_args,
                       cwd=folder, check=True)
        if cut:
            cut_inside_a_gap(os.path.join(folder, "in.dat"))
    return make


def main(palbrex, gen, work):
    cases = [
        ("hourly_id_list", generated(gen, ["--steps", "600", "--stations", "6", "--gap-rate", "0.04", "--seed", "3"]),
         ["-l", "5"], "all", "all"),
        ("subhourly_detail", generated(gen, ["--steps", "500", "--stations", "4", "--subhourly", "--detail",
                                             "--gap-rate", "0.05", "--gap-mean", "4", "--seed", "5"]),
         ["-l", "6"], "all", "all"),
        ("hourly_detail_long_gaps", generated(gen, ["--steps", "500", "--stations", "3", "--detail", "--gap-rate",
                                                    "0.02", "--gap-mean", "12", "--seed", "7"]),
         ["-l", "24"], "all", "all"),
        ("subhourly_id_list_limit_2", generated(gen, ["--steps", "400", "--stations", "5", "--subhourly",
                                                      "--gap-rate", "0.08", "--seed", "11"]),
         ["-l", "2"], "all", "all"),
        # One gap of every series over most of the file, too long to fill: the
        # stretches waiting to be listed outgrow memory and go to a scratch file.
        ("long_gap_listed_from_scratch", generated(gen, ["--steps", "8000", "--stations", "20", "--long-gap", "0.6",
                                                         "--gap-rate", "0.01", "--seed", "17"]),
         ["-l", "6"], "all", "all"),
        # The input ends inside gaps, and with limit 1 nothing is held: stretches
        # still open at the end are listed too.
        ("cut_inside_gaps", generated(gen, ["--steps", "600", "--stations", "4", "--gap-rate", "0.05", "--gap-mean",
                                            "8", "--seed", "19"], cut=True),
         ["-l", "1"], "all", "all"),
        # Series given in an order of their own.
        ("chosen_order", generated(gen, ["--steps", "400", "--stations", "5", "--gap-rate", "0.05", "--seed", "13"]),
         ["-l", "4"], "72148,72000,72074", "pressure,wind,humidity"),
        # Long gaps substituted from neighbours: the 48 and 72 step ones too
        # long, some stations without a donor good enough.
        ("substituted", network(gen, ["--stations", "8", "--days", "60", "--per-length", "3", "--seed", "23"]),
         ["-l", "3", "--substitute=24", "--calibration=240", "--min-correlation=0.9"], "all", "all"),
        # Few donors, the input ending inside gaps, limits by variable.
        ("substituted_few_donors_cut", network(gen, ["--stations", "6", "--days", "60", "--per-length", "3",
                                                     "--seed", "29"], cut=True),
         ["-l", "wind=2,temperature=4,humidity=2,clouds=3,pressure=6", "--substitute=72", "--calibration=300",
          "--donors=81013,81039,81052"], "all", "all"),
        ("substituted_chosen_order", network(gen, ["--stations", "5", "--days", "45", "--per-length", "2",
                                                   "--seed", "31"]),
         ["-l", "2", "--substitute=temperature=72,wind=12", "--calibration=200"], "81039,81000", "temperature,wind"),
    ]
    ok = all([check(palbrex, work, *case) for case in cases])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
