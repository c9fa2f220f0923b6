#!/usr/bin/env python3
"""Runs two builds of palbrex over generated cases and reports every run in
which they differ: how the run ended, standard output, standard error, and
every file left (the new file, the list file, the change log, anything
else), byte for byte.

usage: compare_builds.py --old BIN --new BIN [--cases N] [--seed S]
                         [--jobs J] [--keep DIR] [--case SEED]... [--mix]

Each case is an input file and one to four runs of it, all made from the
case's own seed, which the seed S gives; `--case SEED` runs that case
alone again. Every run of each build has a fresh directory and an empty
scratch directory (TMP) of its own on /dev/shm. Exits 0 when no run
differs, 1 when one does.
"""

import argparse
import collections
import concurrent.futures
import os
import random
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the scripts
from gen_case import make_case  # noqa: E402
from run_compare import differences, run_build  # noqa: E402
from run_plans import plan_runs  # noqa: E402


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--old", required=True, help="the build compared against")
    p.add_argument("--new", required=True, help="the build under test")
    p.add_argument("--cases", type=int, default=3000, help="number of cases (default 3000)")
    p.add_argument("--seed", type=int, default=1, help="seed of the cases' seeds (default 1)")
    p.add_argument("--jobs", type=int, default=os.cpu_count(), help="cases run at once (default: one per processor)")
    p.add_argument("--keep", metavar="DIR", help="keep the directories of the runs that differ here")
    p.add_argument("--case", type=int, action="append", metavar="SEED", help="run only the case of this seed")
    p.add_argument("--mix", action="store_true", help="also print what the cases held and how the runs ended")
    return p.parse_args()


def case_seeds(seed, count):
    master = random.Random(seed)
    return [master.getrandbits(40) for _ in range(count)]


class CaseResult:
    """What one case held, how its runs ended under the old build, and the
    runs that differ: (command, difference lines)."""

    def __init__(self, seed, case, runs):
        self.seed = seed
        self.kind = case.kind
        self.form = case.form
        self.stations = len(case.ids)
        self.size = len(case.input)
        self.run_kinds = [run.kind for run in runs]
        self.endings = []
        self.differing = []


def check_case(old, new, work, seed):
    try:
        return check_case_runs(old, new, work, seed)
    except Exception as error:
        raise RuntimeError("case %d: %s" % (seed, error)) from error


def check_case_runs(old, new, work, seed):
    rng = random.Random(seed)
    case = make_case(rng)
    runs = plan_runs(rng, case)
    result = CaseResult(seed, case, runs)
    case_dir = os.path.join(work, "case-%d" % seed)
    os.mkdir(case_dir)
    for number, run in enumerate(runs, 1):
        outcomes = []
        for label, binary in (("old", old), ("new", new)):
            outcome = run_build(binary, run, case.files, os.path.join(case_dir, "run"), os.path.join(case_dir, "tmp"))
            kept = os.path.join(case_dir, "run%d-%s" % (number, label))
            outcome.move(kept, kept + "-tmp")
            outcomes.append(outcome)
        result.endings.append(outcomes[0].ending)
        found = differences(*outcomes)
        if found:
            result.differing.append((number, run.command(), found))
            with open(os.path.join(case_dir, "run%d-command" % number), "w") as fh:
                fh.write(run.command() + "\n")
        else:
            for outcome in outcomes:
                shutil.rmtree(outcome.run_dir)
                shutil.rmtree(outcome.scratch_dir)
    if not result.differing:
        os.rmdir(case_dir)
    return result


def report_differences(result, keep, work):
    print("case %d (%s, %s, %d stations, %d bytes):" % (
        result.seed, result.kind, result.form or "its own header", result.stations, result.size))
    for number, command, found in result.differing:
        print("  run %d: %s" % (number, command))
        for line in found:
            print("    " + line)
    if keep:
        target = os.path.join(keep, "case-%d" % result.seed)
        shutil.move(os.path.join(work, "case-%d" % result.seed), target)
        print("  kept in %s" % target)


def print_mix(results):
    def counted(values):
        return ", ".join("%s %d" % kv for kv in sorted(collections.Counter(values).items(), key=lambda kv: -kv[1]))

    print("inputs: " + counted(r.kind for r in results))
    print("headers: " + counted(r.form or "corpus" for r in results))
    print("stations: " + counted("0" if r.stations == 0 else "1" if r.stations == 1 else "2-19" if r.stations < 20
                                 else "20" if r.stations == 20 else "over 20" for r in results))
    sizes = sorted(r.size for r in results)
    print("input bytes: median %d, largest %d, %d over 2 MiB" % (
        sizes[len(sizes) // 2], sizes[-1], sum(s > 2 << 20 for s in sizes)))
    print("runs: " + counted(k for r in results for k in r.run_kinds))
    print("endings (old build): " + counted(e for r in results for e in r.endings))


def main():
    args = parse_args()
    old, new = os.path.abspath(args.old), os.path.abspath(args.new)
    seeds = args.case or case_seeds(args.seed, args.cases)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    work = tempfile.mkdtemp(prefix="palbrex-compare-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    started = time.monotonic()
    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(check_case, [old] * len(seeds), [new] * len(seeds), [work] * len(seeds), seeds))
        differing = [r for r in results if r.differing]
        for result in differing:
            report_differences(result, args.keep, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    runs = sum(len(r.run_kinds) for r in results)
    print("%d cases, %d runs: %s; %.0f s with %d jobs" % (
        len(results), runs, "%d cases differ" % len(differing) if differing else "no difference",
        time.monotonic() - started, args.jobs))
    if args.mix:
        print_mix(results)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
