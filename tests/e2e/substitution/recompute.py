#!/usr/bin/env python3
"""Checks a run's substitution from neighbouring stations against the
rules, worked out again from the input alone.

usage: recompute.py INPUT LOG [--output=FILE] -s IDS -t NAMES -l N|NAME=N,...
                    [--substitute=N|NAME=N,...] [--min-correlation=R]
                    [--calibration=W] [--donors=IDS]

with the options the run was given. For every stretch of every series of
the run it finds what the rules make of it (filled linearly, substituted,
or left, and why), and for a substituted one which station wins and the
value of every missing time step; then checks that the change log has a row
for every value of every time step of every stretch and no other, that each
row's old value, role, reason, filled flag and donor agree, that a
substituted value agrees within the written precision, and that a stretch
left holds its values (the values of a linear fill are the linear tests'
concern, not checked here). With --output, also that the new file holds every
value as read except those the log says were filled. Prints a summary and
exits 0 when everything holds; else prints the problems and exits 1.
"""
import argparse
import re
import sys

import donors
from change_log import read_change_log
from outcome import outcome
from run_options import add_run_options, run_options
from stretches import VARIABLES, stretches
from surfdat_read import FIELDS, INTEGER_FIELDS, read_surfdat, stamp_text
from written import HALF_UNIT, integer_agrees, real_agrees

TIME = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$")
SHOWN_PROBLEMS = 20


def agrees(field, text, figure):
    if field in INTEGER_FIELDS:
        return integer_agrees(text, figure)
    return real_agrees(text, figure, circular=field == "wind_dir")


class Check:
    def __init__(self, surf, rows, options):
        self.surf = surf
        self.rows = rows
        self.options = options
        self.problems = []
        self.seen = set()
        self.tally = {}
        given = options.donors if options.donors is not None else surf.ids
        self.donor_positions = {surf.station_index(sid) for sid in given}

    def problem(self, text):
        self.problems.append(text)

    def series(self, station_id, name):
        variable = VARIABLES[name]
        target = self.surf.station_index(station_id)
        for stretch in stretches(self.surf, target, variable):
            self.stretch(station_id, target, variable, stretch)

    def stretch(self, station_id, target, variable, stretch):
        steps = self.surf.steps
        where = "station %d %s from %s" % (station_id, variable.name, stamp_text(steps[stretch.first].stamp))
        rows = {}
        for t in stretch.steps:
            for f in variable.owned:
                key = (station_id, variable.name, steps[t].stamp, f)
                self.seen.add(key)
                if key not in self.rows:
                    self.problem("%s: no row for %s at %s" % (where, f, stamp_text(steps[t].stamp)))
                    return
                rows[(t, f)] = self.rows[key]
        reasons = {row["reason"] for row in rows.values()}
        if len(reasons) != 1:
            self.problem("%s: rows of one stretch give the reasons %s" % (where, sorted(reasons)))
            return
        reason = reasons.pop()
        self.tally[reason] = self.tally.get(reason, 0) + 1
        expected = outcome(self.surf, target, variable, stretch, self.options, self.donor_positions)
        if reason not in expected.reasons:
            self.problem("%s: reason %s, expected %s%s" % (where, reason, " or ".join(sorted(expected.reasons)),
                                                           self.candidates_text(expected)))
            return
        for (t, f), row in rows.items():
            self.row_as_read(where, stretch, t, f, row, target, reason)
        if reason == "substituted":
            self.substitution(where, stretch, variable, rows, expected)
        elif any(row["donor"] for row in rows.values()):
            self.problem("%s: a donor named for a stretch %s" % (where, reason))

    def candidates_text(self, expected):
        shown = ["%d: %d pairs, r %s%s" % (self.surf.ids[c.station], c.fit.pairs, c.fit.r,
                                           "" if c.present else ", missing in the gap") for c in expected.candidates]
        return " (candidates %s)" % "; ".join(shown) if shown else ""

    def row_as_read(self, where, stretch, t, f, row, target, reason):
        """The row's old value, flags and time; and its new value where the
        stretch keeps the values as read."""
        read = self.surf.steps[t].stations[target][f]
        line = "%s: log line %d (%s)" % (where, row["line"], f)
        if not agrees(f, row["old"], read):
            self.problem("%s: old %s, read %s" % (line, row["old"], read))
        role = "closing" if t == stretch.closing else "missing"
        if row["role"] != role:
            self.problem("%s: role %s, expected %s" % (line, row["role"], role))
        filled = "yes" if reason in ("filled", "substituted") else "no"
        if row["filled"] != filled:
            self.problem("%s: filled %s for a stretch %s" % (line, row["filled"], reason))
        if not TIME.match(row["time"]):
            self.problem("%s: time %r" % (line, row["time"]))
        keeps = reason not in ("filled", "substituted") or role == "closing"
        if keeps and not agrees(f, row["new"], read):
            self.problem("%s: new %s, but the value read %s is kept" % (line, row["new"], read))

    def substitution(self, where, stretch, variable, rows, expected):
        named = {row["donor"] for row in rows.values()}
        accepted = ", ".join(str(self.surf.ids[s]) for s in sorted(expected.donors))
        if len(named) != 1 or not named.issubset({str(self.surf.ids[s]) for s in expected.donors}):
            self.problem("%s: donor %s, expected %s%s" % (where, " ".join(sorted(named)), accepted,
                                                        self.candidates_text(expected)))
            return
        position = self.surf.station_index(int(named.pop()))
        donor = next(c for c in expected.candidates if c.station == position)
        for (t, f), figure in donors.substituted(self.surf, donor, variable, stretch).items():
            row = rows[(t, f)]
            if not agrees(f, row["new"], figure):
                fit = donor.fit
                self.problem("%s: log line %d: %s %s, expected %.6f (a %.6f, b %.6f, offset %s)" % (
                    where, row["line"], f, row["new"], figure, fit.a, fit.b, fit.direction_offset))
        self.tally["values substituted"] = self.tally.get("values substituted", 0) + stretch.missing

    def rows_of_no_stretch(self):
        for key in sorted(set(self.rows) - self.seen, key=lambda k: self.rows[k]["line"]):
            self.problem("log line %d: in no stretch of the series checked" % self.rows[key]["line"])

    def output(self, path):
        """Every value of the new file is the one read, but where the log
        says it was filled: there it is the log's new value."""
        out = read_surfdat(path)
        if out.ids != self.surf.ids or [s.stamp for s in out.steps] != [s.stamp for s in self.surf.steps]:
            self.problem("%s: not the input's stations and time steps" % path)
            return
        filled = {k: row for k, row in self.rows.items() if row["filled"] == "yes" and row["role"] == "missing"}
        by_place = {(k[0], k[2], k[3]): row["new"] for k, row in filled.items()}
        for step_in, step_out in zip(self.surf.steps, out.steps):
            for s, sid in enumerate(self.surf.ids):
                for f in FIELDS:
                    new = by_place.get((sid, step_in.stamp, f))
                    got = step_out.stations[s][f]
                    if new is not None and not agrees(f, new, got):
                        self.problem("%s: station %d %s at %s is %s, the log says %s" % (
                            path, sid, f, stamp_text(step_in.stamp), got, new))
                    if new is None and not same_as_read(f, got, step_in.stations[s][f]):
                        self.problem("%s: station %d %s at %s is %s, read %s" % (
                            path, sid, f, stamp_text(step_in.stamp), got, step_in.stations[s][f]))


def same_as_read(field, written, read):
    return written == read if field in INTEGER_FIELDS else abs(written - read) <= HALF_UNIT


def check(input_path, log_path, options, output_path=None):
    """(problems, tally of reasons and substituted values)."""
    surf = read_surfdat(input_path)
    checker = Check(surf, read_change_log(log_path), options)
    for sid in options.stations if options.stations is not None else surf.ids:
        for name in options.variables:
            checker.series(sid, name)
    checker.rows_of_no_stretch()
    if output_path is not None:
        checker.output(output_path)
    return checker.problems, checker.tally


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("input")
    parser.add_argument("log")
    parser.add_argument("--output")
    add_run_options(parser)
    args = parser.parse_args(argv)
    problems, tally = check(args.input, args.log, run_options(args), args.output)
    for text in problems[:SHOWN_PROBLEMS]:
        print(text)
    if len(problems) > SHOWN_PROBLEMS:
        print("... %d problems in all" % len(problems))
    print("stretches: %s" % ", ".join("%s %d" % item for item in sorted(tally.items())))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
