#!/usr/bin/env python3
"""The many-series run against the single runs it stands for.

usage: merge_property.py PALBREX GEN_SURFDAT WORKDIR

On generated files with gaps of every variable at every station (hourly and
sub-hourly, both header forms, several hour limits), one run fills many
series; each series is also filled by a single run of its own. The output
of the one run must be the field-by-field merge of the single runs'
outputs: each series' own values from its single run, every other value as
in any single run, and the header of a single run with one added comment
line per series, in the order the series were given. Exits 0 when every
case holds; otherwise prints the first difference and exits 1.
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


def run(palbrex, args, cwd):
    done = subprocess.run([palbrex, "-q"] + args, cwd=cwd, capture_output=True)
    if done.returncode != 0:
        sys.exit("palbrex %s: status %d: %s" % (" ".join(args), done.returncode, done.stderr.decode()))


def read_lines(path):
    with open(path, "rb") as fh:
        return fh.read().decode("latin-1").split("\r\n")


def header_length(lines):
    """Lines up to the first time step of an output, its station count, and
    the line of its last comment (the one a single run adds)."""
    comments = int(lines[1])
    at = 2 + comments
    keyword = lines[at]
    detail = keyword != "NONE    "
    subhourly = lines[0][16:32] == "2.1".ljust(16)
    at += 1 + (2 if detail else 0) + (1 if subhourly else 0)
    n_stations = int(lines[at].split()[-1])
    return at + 1 + n_stations, n_stations, 2 + comments - 1


def expected_merge(singles, series):
    """singles: {(station, variable): output lines}; series in the order given."""
    first = singles[series[0]]
    length, n_stations, added_at = header_length(first)
    comment_count = int(first[1]) - 1
    merged = list(first[:added_at])
    merged[1] = "%4d" % (comment_count + len(series))
    merged += [singles[s][added_at] for s in series]
    merged += first[added_at + 1:length]
    positions = {}
    ids = [int(line[:8]) for line in first[length - n_stations:length]]
    for s in series:
        positions[s] = max(i for i, sid in enumerate(ids) if sid == s[0])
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


def check(palbrex, gen, work, name, gen_args, limit, station_arg, variable_arg, cut=False):
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    subprocess.run([sys.executable, gen, "--out", "in.dat", "--answers", "answers.txt", "--gaps-everywhere"]
                   + gen_args, cwd=folder, check=True)
    if cut:
        cut_inside_a_gap(os.path.join(folder, "in.dat"))
    run(palbrex, ["-s", station_arg, "-l", str(limit), "-t", variable_arg, "--log=many.csv", "in.dat", "many.dat"],
        folder)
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
        run(palbrex, ["-s", str(st), "-l", str(limit), "-t", v, "--log=%s.csv" % out, "in.dat", out], folder)
        singles[(st, v)] = read_lines(os.path.join(folder, out))
    expected = expected_merge(singles, series)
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
    print("%s: %d series agree" % (name, len(series)))
    return True


def list_shows_output(name, lst, out, series):
    """Each stretch in the list file names one of the series and holds time
    steps exactly as the output has them, one after another; stretches come
    in input order of their first time step."""
    length, n_stations, _ = header_length(out)
    step = 1 + n_stations
    body = out[length:]
    starts = {}
    for k in range(0, len(body) - 1, step):
        starts.setdefault("\n".join(body[k:k + step]), []).append(k // step)
    labels = {"wind": "Wind", "temperature": "Temp", "humidity": "RHum", "clouds": "Cloud", "pressure": "Pressure"}
    named = {"Station %d %s" % (st, labels[v]) for st, v in series}
    previous_first = -1
    at = next(i for i, line in enumerate(lst) if line.startswith(" Interpolation Hour-limit:")) + 1
    blocks = 0
    while at < len(lst) and lst[at] != "":
        title = lst[at + 3]
        who, _, rest = title[1:].partition(": ")
        count = int(rest.split()[0])
        if who not in named:
            print("%s: list block names %r" % (name, who))
            return False
        steps = lst[at + 4:at + 4 + count * step]
        firsts = starts.get("\n".join(steps[:step]), [])
        first = next((f for f in firsts if f >= previous_first and "\n".join(body[f * step:(f + count) * step]) ==
                      "\n".join(steps)), None)
        if first is None:
            print("%s: list block %r is not a run of output time steps in order" % (name, title))
            return False
        previous_first = first
        at += 4 + count * step
        blocks += 1
    return blocks > 0


def single_stretches(lst):
    """The stretches of a single run's list file, each the text of its time
    steps: after the summary, each opens with three separator lines."""
    at = next(i for i, line in enumerate(lst) if line.startswith(" Interpolation Hour-limit:")) + 1
    body = "\n".join(lst[at:])
    separators = " " + "-" * 50 + "\n \n " + "-" * 50
    return [part.strip("\n") for part in body.split(separators)[1:]]


def many_stretches(lst):
    """The stretches of the many-series list file by the line naming their
    station and variable, each the text of its time steps, in list order."""
    stretches = {}
    at = next(i for i, line in enumerate(lst) if line.startswith(" Interpolation Hour-limit:")) + 1
    titles = [i for i in range(at, len(lst)) if lst[i].startswith(" Station ") and ": " in lst[i]]
    for n, i in enumerate(titles):
        end = titles[n + 1] - 3 if n + 1 < len(titles) else len(lst)
        who = lst[i][1:].partition(": ")[0]
        stretches.setdefault(who, []).append("\n".join(lst[i + 1:end]).strip("\n"))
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
        at = ids.index(st)
        got = [own_view(stretch, at, len(ids), v) for stretch in got]
        want = [own_view(stretch, at, len(ids), v) for stretch in want]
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


def main(palbrex, gen, work):
    cases = [
        ("hourly_id_list", ["--steps", "600", "--stations", "6", "--gap-rate", "0.04", "--seed", "3"], 5, "all", "all"),
        ("subhourly_detail", ["--steps", "500", "--stations", "4", "--subhourly", "--detail", "--gap-rate", "0.05",
                              "--gap-mean", "4", "--seed", "5"], 6, "all", "all"),
        ("hourly_detail_long_gaps", ["--steps", "500", "--stations", "3", "--detail", "--gap-rate", "0.02",
                                     "--gap-mean", "12", "--seed", "7"], 24, "all", "all"),
        ("subhourly_id_list_limit_2", ["--steps", "400", "--stations", "5", "--subhourly", "--gap-rate", "0.08",
                                       "--seed", "11"], 2, "all", "all"),
        # One gap of every series over most of the file, too long to fill: the
        # stretches waiting to be listed outgrow memory and go to a scratch file.
        ("long_gap_listed_from_scratch", ["--steps", "8000", "--stations", "20", "--long-gap", "0.6", "--gap-rate",
                                          "0.01", "--seed", "17"], 6, "all", "all"),
        # The input ends inside gaps, and with limit 1 nothing is held: stretches
        # still open at the end are listed too.
        ("cut_inside_gaps", ["--steps", "600", "--stations", "4", "--gap-rate", "0.05", "--gap-mean", "8", "--seed",
                             "19"], 1, "all", "all", True),
        # Series given in an order of their own.
        ("chosen_order", ["--steps", "400", "--stations", "5", "--gap-rate", "0.05", "--seed", "13"], 4,
         "72148,72000,72074", "pressure,wind,humidity"),
    ]
    ok = all([check(palbrex, gen, work, *case) for case in cases])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
