"""Writes one end-to-end case folder in the layout the runner reads
(see ../README.md). Shared by the make_*_cases.py generators."""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))


def write_case_folder(name, *, stdin, status, files, expect, stdout=None, stderr=None, args=None, args_stderr=None,
                      encoding="ascii"):
    """files: {name: text, or None for a directory}; expect: {name: text};
    stderr: lines that must occur in standard error; args: the same answers
    as command-line arguments, for a second run that must leave the same
    files (with no stdin, the case is run with arguments only); args_stderr:
    lines only that run writes on standard error."""
    folder = os.path.join(HERE, name)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "files"))
    os.makedirs(os.path.join(folder, "expect"))

    def put(rel, text):
        os.makedirs(os.path.dirname(os.path.join(folder, rel)), exist_ok=True)
        with open(os.path.join(folder, rel), "wb") as fh:
            fh.write(text.encode(encoding))

    if stdin is not None:
        put("stdin", stdin)
    put("status", "%d\n" % status)
    if stdout is not None:
        put("stdout", stdout)
    if stderr is not None:
        put("stderr", "".join(s + "\n" for s in stderr))
    if args is not None:
        put("args", "".join(a + "\n" for a in args))
    if args_stderr is not None:
        put("args.stderr", "".join(s + "\n" for s in args_stderr))
    for file_name, text in files.items():
        if text is None:
            # A directory in the way; git keeps no empty directory.
            os.makedirs(os.path.join(folder, "files", file_name))
            put(os.path.join("files", file_name, "keep"), "")
        else:
            put(os.path.join("files", file_name), text)
    for file_name, text in expect.items():
        put(os.path.join("expect", file_name), text)
