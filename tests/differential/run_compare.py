"""Runs one build on one run of a case in a fresh directory, and compares
what two builds left: how the run ended (exit status or signal), standard
output, standard error, and every file in the run directory and in its
scratch directory (TMP), byte for byte.
"""

import difflib
import os
import signal
import subprocess

TIMEOUT_SECONDS = 300


class Outcome:
    """How a run ended, what it printed, and the names of the files it left
    in its run directory and, under TMP/, its scratch directory (a trailing
    / for a directory)."""

    def __init__(self, ending, stdout, stderr, run_dir, scratch_dir):
        self.ending = ending
        self.stdout = stdout
        self.stderr = stderr
        self.run_dir = run_dir
        self.scratch_dir = scratch_dir
        self.names = set(names_in(run_dir, "")) | set(names_in(scratch_dir, "TMP/"))

    def move(self, run_dir, scratch_dir):
        """Moves both directories away, so the other build can run where
        this one ran."""
        os.rename(self.run_dir, run_dir)
        os.rename(self.scratch_dir, scratch_dir)
        self.run_dir, self.scratch_dir = run_dir, scratch_dir

    def path(self, name):
        if name.startswith("TMP/"):
            return os.path.join(self.scratch_dir, name[4:])
        return os.path.join(self.run_dir, name)


def run_build(binary, run, files, run_dir, scratch_dir):
    """Runs `binary` in run_dir, made afresh with `files`, TMP an empty
    scratch_dir of its own. Both builds run at the same paths, as
    `palbrex`, in the same environment, so whatever they print compares."""
    os.mkdir(run_dir)
    os.mkdir(scratch_dir)
    for name, data in files.items():
        with open(os.path.join(run_dir, name), "wb") as fh:
            fh.write(data)
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "TMP": scratch_dir}
    feed = {"stdin": subprocess.DEVNULL} if run.answers is None else {"input": run.answers}
    try:
        done = subprocess.run(["palbrex"] + run.args, executable=binary, cwd=run_dir, env=env, capture_output=True,
                              timeout=TIMEOUT_SECONDS, **feed)
        ending = ending_of(done.returncode)
        stdout, stderr = done.stdout, done.stderr
    except subprocess.TimeoutExpired as timed_out:
        ending = "no end within %d s" % TIMEOUT_SECONDS
        stdout, stderr = timed_out.stdout or b"", timed_out.stderr or b""
    return Outcome(ending, stdout, stderr, run_dir, scratch_dir)


def ending_of(returncode):
    if returncode < 0:
        return "signal %s" % signal.Signals(-returncode).name
    return "status %d" % returncode


def names_in(folder, prefix):
    for root, dirs, names in os.walk(folder):
        relative = os.path.relpath(root, folder)
        at = prefix + ("" if relative == "." else relative + "/")
        yield from (at + d + "/" for d in dirs)
        yield from (at + name for name in names)


def differences(old, new):
    """Lines that say how the two outcomes differ; none when they agree."""
    lines = []
    if old.ending != new.ending:
        lines.append("ending: old %s, new %s" % (old.ending, new.ending))
    lines += bytes_differ("standard output", old.stdout, new.stdout)
    lines += bytes_differ("standard error", old.stderr, new.stderr)
    for name in sorted(old.names | new.names):
        if name not in new.names or name not in old.names:
            lines.append("%s: left by the %s build only" % (name, "old" if name in old.names else "new"))
        elif not name.endswith("/"):
            lines += bytes_differ(name, read(old.path(name)), read(new.path(name)))
    return lines


def read(path):
    with open(path, "rb") as fh:
        return fh.read()


def bytes_differ(name, old, new, context=2, shown=12):
    """A short diff of two byte strings: where they first differ, and the
    lines around it."""
    if old == new:
        return []
    at = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
    line_no = old.count(b"\n", 0, at)
    head = "%s: %d bytes old, %d new; first difference at byte %d (line %d)" % (
        name, len(old), len(new), at, line_no + 1)
    old_lines = old.decode("latin-1").splitlines(keepends=True)
    new_lines = new.decode("latin-1").splitlines(keepends=True)
    begin = max(0, line_no - context)
    end = line_no + shown
    diff = difflib.unified_diff(old_lines[begin:end], new_lines[begin:end], n=context)
    # Lines as Python literals, so that a CR or a blank shows; "-" old, "+" new.
    body = ["    %s %r" % (d[0], d[1:]) for d in diff if not d.startswith(("---", "+++", "@@"))]
    return [head] + body[:shown]
