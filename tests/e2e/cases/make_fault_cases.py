#!/usr/bin/env python3
"""Writes the fault_* end-to-end cases: bad values in a time step, a time
step cut short, files that cannot be opened, a NUL byte in a typed name.

Run from anywhere: python3 tests/e2e/cases/make_fault_cases.py
It rewrites every fault_<name>/ folder listed below and nothing else.

All cases run on the same two-hour, one-station input; each case changes one
thing (a line of the input, an answer, a file in the way).  The expected
lines are literals worked out by hand from the record layouts; no program
code is called.  Input files use LF line ends; every line the program writes
ends in CR LF.

Runs that need more than a case folder (another user, mounts, signals,
links, generated big inputs) are in ../fault_test.cpp.
"""


import sys

sys.dont_write_bytecode = True  # no __pycache__ folder among the cases
from case_folder import write_case_folder  # noqa: E402

CRLF = "\r\n"

# The input: hourly, ID-list header, station 14742, two time steps.
INPUT = [
    "SURF.DAT        2.0             Hand-made hourly test data",
    "1",
    "Two hours at one station",
    "NONE",
    "1995 1 1 1995 1 2 0 1",
    "14742",
    "1995 1 1",
    "2.5 270.0 9999 5 283.15 75 1013.2 1",
    "1995 1 2",
    "3 180 0 8 -1.25 100 1012.75 2",
]
STEP2_LINE = 10  # 1-based line number of the second time step's station line

# Output header for station 14742, temperature (type 2).
HEADER_OUT = [
    "SURF.DAT        2.0             Hand-made hourly test data".ljust(96),
    "   2",
    "Two hours at one station".ljust(80),
    "PALBREX: interpolate   Temps  in time for station ID    14742",
    "NONE    ",
    "  1995     1     1  1995     1     2     0     1",
    "   14742",
]
# (3I4) and the station line (1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4):
# 283.15 is stored as 283.149993896484375 -> 283.150; 1013.2 as
# 1013.2000122070312 -> 1013.200; -1.25 and 1012.75 are exact.
STEP1_OUT = ["1995   1   1", "    2.500  270.000 9999    5  283.150   75 1013.200    1"]
STEP2_OUT = ["1995   1   2", "    3.000  180.000    0    8   -1.250  100 1012.750    2"]

ANSWERS = "in.dat\nout.dat\n14742\n5\n2\n"


def answers_as_arguments(input_name="in.dat", output_name="out.dat"):
    """The answers of ANSWERS (with these names) on the command line."""
    return ["-q", "-s", "14742", "-l", "5", "-t", "temperature", input_name, output_name]


def summary(input_name="in.dat", output_name="out.dat"):
    return [
        "", "", "",
        " " * 26 + "PALBREX OUTPUT SUMMARY",
        " " * 19 + "VERSION:  7.0.0    LEVEL:  140911  ",
        "", "", "",
        " INPUT  SURF.DAT File:     " + input_name.ljust(80),
        " OUTPUT SURF.DAT File:     " + output_name.ljust(80),
        " Interpolate Station ID:    14742",
        " Interpolation Type:       Temp    ",
        " Interpolation Hour-limit:  5",
    ]


# Console lines of the dialogue, up to and including the prompt of each answer.
PROMPTS = [
    " ", " Enter INPUT SURF.DAT Filename --- ",
    " ", " Enter NEW SURF.DAT Filename --- ",
    " ", " Enter Station ID to process --- ",
    " ", " Enter limit to number of interpolated hours --- ",
    " ", " Enter DATA to interpolate --- ",
    "  Wind                1", "  Temperature         2", "  Relative Humidity   3",
    "  Clouds              4", "  Pressure            5", " Select ONE    ---    ",
]
UP_TO_OUTPUT_NAME = PROMPTS[:4]


# An output left by an earlier run, which a failed run must leave as it is.
OLD_OUTPUT = "output of an earlier run\r\nits second line\r\n"


def lines(rows):
    return "".join(r + CRLF for r in rows)


def with_step2(station_line):
    """The input with the second time step's station line replaced."""
    rows = list(INPUT)
    rows[STEP2_LINE - 1] = station_line
    return "\n".join(rows) + "\n"


def write_case(name, *, status, files, expect, stdin=ANSWERS, stdout=None, stderr=None, args=None):
    """files: {name: text, or None for a directory}; expect: {name: text};
    args: the same answers as arguments, for a run both ways."""
    assert name.startswith("fault_")
    write_case_folder(name, stdin=stdin, status=status, files=files, expect=expect, stdout=stdout, stderr=stderr,
                      args=args, encoding="latin-1")


# --------------------------------------------------------------------------
# A value of the second time step that cannot be read (Iw/Fw free-format
# input rules).  The run ends at the read, and a failed run puts neither of
# its files in place: the old output stays as it was, and no list file
# appears.  Columns are those of the station line in the table, where the
# values stand at 1 "3", 3 "180", 7 "0", 9 cloud cover, 11 temperature,
# 17 humidity (after a five-character temperature).
# --------------------------------------------------------------------------

BAD_VALUES = [
    # name, station line, status, diagnostic texts
    ("fault_number_letter", "3 180 0 8 27x.5 100 1012.75 2", 4,
     ["'x'", "at line 10, column 13"]),          # 'x' is the third character of the value at 11
    ("fault_number_two_points", "3 180 0 8 1.2.3 100 1012.75 2", 4,
     ["'.'", "at line 10, column 14"]),          # the second point, fourth character
    ("fault_integer_out_of_range", "3 180 0 8 -1.25 99999999999 1012.75 2", 8,
     ["out of the 32-bit range", "at line 10, column 17"]),
    ("fault_real_out_of_range", "3 180 0 8 1e39 100 1012.75 2", 8,
     ["out of the single-precision range", "at line 10, column 11"]),
    ("fault_number_quoted", "3 180 0 8 '-1.25' 100 1012.75 2", 4,
     ["quoted text", "at line 10, column 11"]),
    ("fault_repeat_count_zero", "3 180 0 0*5 -1.25 100 1012.75 2", 8,
     ["malformed repeat count", "at line 10, column 9"]),
]

# A change log follows the output: a failed run puts it in place no more
# than the output.
write_case(
    "fault_number_letter_with_change_log", status=4,
    files={"in.dat": with_step2("3 180 0 8 27x.5 100 1012.75 2")},
    expect={},
    stdin=None,
    stderr=["(unit 9, file 'in.dat')", "'x'"],
    args=["--log=changes.csv"] + answers_as_arguments(),
)

for name, station_line, status, texts in BAD_VALUES:
    write_case(
        name, status=status,
        files={"in.dat": with_step2(station_line), "out.dat": OLD_OUTPUT},
        expect={},
        stdout=lines(PROMPTS),
        stderr=["(unit 9, file 'in.dat')"] + texts,
        args=answers_as_arguments(),
    )

FULL_INPUT = "\n".join(INPUT) + "\n"


def with_line(number, text):
    """The input with its line `number` (1-based) replaced."""
    rows = list(INPUT)
    rows[number - 1] = text
    return "\n".join(rows) + "\n"


# --------------------------------------------------------------------------
# A number too wide for its field in a fixed-format write: the run ends
# (status 8) naming the value, the field and the unit written, and for a
# time step its time stamp and the station; a field of asterisks could not
# be read back.  No file is put in place.  Input lines: (2) comment count,
# (5) integer line in I6, (6) station ID in I8, (9) time line in 3I4, (10)
# station line.
# --------------------------------------------------------------------------

TOO_WIDE = [
    # name, input, answers, diagnostic texts
    ("fault_too_wide_pressure_in_pa", with_line(10, "3 180 0 8 -1.25 100 101275 2"), ANSWERS,
     ["the value 101275 does not fit its field F8.3 (unit 10, file 'out.dat')",
      "in wrs, writing the time step 1995 1 2, the line of station 1 of the header"]),
    # Step 2's temperature is missing: the gap holds the step in the
    # scratch file, which is the first to be written.
    ("fault_too_wide_ceiling_in_gap", with_line(10, "3 180 -9999 8 9999 100 1012.75 2"), ANSWERS,
     ["the value -9999 does not fit its field I4 (unit 101",
      "in wrs, writing the time step 1995 1 2, the line of station 1 of the header",
      "in replace, handling the gap that opens at the time step 1995 1 2"]),
    ("fault_too_wide_year", with_line(9, "19950 1 2"), ANSWERS,
     ["the value 19950 does not fit its field I4 (unit 10, file 'out.dat')",
      "in wrs, writing the time step 19950 1 2"]),
    # 9999 comment lines and the one added: the count is written before
    # any comment is read.
    ("fault_too_wide_comment_count", with_line(2, "9999"), ANSWERS,
     ["the value 10000 does not fit its field I4 (unit 10, file 'out.dat')",
      "in prochd, writing the comment count"]),
    ("fault_too_wide_integer_line", with_line(5, "1995 1 1 1995 1 2 1234567 1"), ANSWERS,
     ["the value 1234567 does not fit its field I6 (unit 10, file 'out.dat')",
      "in prochd, copying the integer line ending with the station count"]),
    ("fault_too_wide_station_id", with_line(6, "123456789"), ANSWERS,
     ["the value 123456789 does not fit its field I8 (unit 10, file 'out.dat')",
      "in prochd, copying the station IDs"]),
    # The station asked for goes into the added comment line, (A53,I8).
    ("fault_too_wide_station_answer", FULL_INPUT, "in.dat\nout.dat\n123456789\n5\n2\n",
     ["the value 123456789 does not fit its field I8 (unit 10, file 'out.dat')",
      "in prochd, writing the comment line that records the interpolation"]),
]

for name, text, answers, texts in TOO_WIDE:
    write_case(
        name, status=8,
        files={"in.dat": text, "out.dat": OLD_OUTPUT},
        expect={},
        stdin=answers,
        stdout=lines(PROMPTS),
        stderr=["palbrex: " + texts[0]] + texts[1:],
    )

# The input ends inside a time step after its first value: damaged input,
# reported with the line after which it ended and the time step, and no file
# is put in place.  Cut in the middle of the station line (no line end), just
# after the time line, and inside a gap (step 2's temperature missing, step 3
# cut).
CUT_STEPS = [
    ("fault_time_step_cut_short", "\n".join(INPUT[:-1]) + "\n3 180 0 8 -1.2", 10,
     "in the time step 1995 1 2, cut short"),
    ("fault_time_step_cut_after_time_line", "\n".join(INPUT[:-1]) + "\n", 9,
     "in the time step 1995 1 2, cut short"),
    ("fault_time_step_cut_inside_gap",
     with_step2("3 180 0 8 9999 100 1012.75 2") + "1995 1 3\n3.5 190", 12,
     "in replace, handling the gap that opens at the time step 1995 1 2"),
]

for name, text, last_line, where in CUT_STEPS:
    write_case(
        name, status=12,
        files={"in.dat": text, "out.dat": OLD_OUTPUT},
        expect={},
        stdout=lines(PROMPTS),
        stderr=["end of file", "(unit 9, file 'in.dat')",
                "after line %d, the last of the file" % last_line, where],
    )

# A held time step goes through its text as the record layout writes it,
# kept in memory or not.  An hour of 1000 fills its I4 columns right after
# the day's last digit ("1995   11000"), so step 2, held in the gap, reads
# back as year 1995, day 11000 and an hour taken from its station line, whose
# "3.000" (columns 5-9 of line 2 of the scratch file) is no integer.
HELD_HOUR_INPUT = list(INPUT)
HELD_HOUR_INPUT[STEP2_LINE - 2] = "1995 1 1000"
HELD_HOUR_INPUT[STEP2_LINE - 1] = "3 180 0 8 9999 100 1012.75 2"
write_case(
    "fault_held_hour_runs_into_day", status=4,
    files={"in.dat": "\n".join(HELD_HOUR_INPUT + ["1995 1 3", "3.5 190 0 8 -1.0 100 1012.5 2"]) + "\n",
           "out.dat": OLD_OUTPUT},
    expect={},
    stdout=lines(PROMPTS),
    stderr=["palbrex: invalid character '.' in an integer (unit 101", 'at line 2, column 6, in the value "3.000"',
            "in rds, reading a time step", "in replace, handling the gap that opens at the time step 1995 1 1000"],
    args=answers_as_arguments(),
)

# Blank lines after the last time step are no time step: the normal end.
write_case(
    "fault_blank_lines_after_last_time_step", status=0,
    files={"in.dat": FULL_INPUT + "\n  \n\n"},
    expect={"out.dat": lines(HEADER_OUT + STEP1_OUT + STEP2_OUT), "out.dat.lst": lines(summary())},
    stdout=lines(PROMPTS),
)

# --------------------------------------------------------------------------
# Names that cannot be opened.  A directory: the open fails with EISDIR and
# nothing is written into it.  A directory that does not exist: ENOENT.
# --------------------------------------------------------------------------

# The input name is a directory: ends at the input open, before the second
# question; nothing is created.
write_case(
    "fault_input_is_directory", status=12,
    files={"indir": None},
    expect={},
    stdin="indir\nout.dat\n14742\n5\n2\n",
    stdout=lines(PROMPTS[:2]),
    stderr=["(unit 9, file 'indir')", "Is a directory", "errno 21"],
    args=answers_as_arguments(input_name="indir"),
)

# The output name is in a directory that does not exist.
write_case(
    "fault_output_in_missing_directory", status=12,
    files={"in.dat": FULL_INPUT},
    expect={},
    stdin="in.dat\nnodir/out.dat\n14742\n5\n2\n",
    stdout=lines(UP_TO_OUTPUT_NAME),
    stderr=["(unit 10, file 'nodir/out.dat')", "No such file or directory", "errno 2]"],
    args=answers_as_arguments(output_name="nodir/out.dat"),
)

# Output name is a directory: ends at the output open; no list file yet.
write_case(
    "fault_output_is_directory", status=12,
    files={"in.dat": FULL_INPUT, "outdir": None},
    expect={},
    stdin="in.dat\noutdir\n14742\n5\n2\n",
    stdout=lines(UP_TO_OUTPUT_NAME),
    stderr=["(unit 10, file 'outdir')", "Is a directory", "errno 21"],
)

# The list file's name is a directory: the output, opened before it, is not
# put in place either.
write_case(
    "fault_list_is_directory", status=12,
    files={"in.dat": FULL_INPUT, "out.dat.lst": None},
    expect={},
    stdout=lines(UP_TO_OUTPUT_NAME),
    stderr=["(unit 7, file 'out.dat.lst')", "Is a directory", "errno 21"],
)

# --------------------------------------------------------------------------
# A NUL byte in a file name typed at the system's question.  (A NUL byte in
# an answer is in ../fault_test.cpp, which also checks that the diagnostic
# shows no raw control byte.)
# --------------------------------------------------------------------------

# Typed at the system's question after a blank input-file answer: the name is
# not usable, so the question is asked again, and the good name typed next is
# opened.  The summary shows the blank answer.
write_case(
    "fault_name_nul_typed", status=0,
    files={"in.dat": FULL_INPUT},
    expect={
        "out.dat": lines(HEADER_OUT + STEP1_OUT + STEP2_OUT),
        "out.dat.lst": lines(summary(input_name="")),
    },
    stdin="\nin\0.dat\nin.dat\nout.dat\n14742\n5\n2\n",
    stdout=(lines(PROMPTS[:2])
            + "Please enter file name" + CRLF + " UNIT 9:"
            + "Please enter file name" + CRLF + " UNIT 9:"
            + lines(PROMPTS[2:])),
)

# --------------------------------------------------------------------------
# Names are used whole: a 300-character input name (a sub-folder, then the
# file) is opened as typed and shown whole in the summary, past column 80.
# --------------------------------------------------------------------------

LONG_INPUT = "s" * 120 + "/" + "i" * 175 + ".dat"
assert len(LONG_INPUT) == 300
write_case(
    "fault_input_name_300_characters", status=0,
    files={LONG_INPUT: FULL_INPUT},
    expect={
        "out.dat": lines(HEADER_OUT + STEP1_OUT + STEP2_OUT),
        "out.dat.lst": lines(summary(input_name=LONG_INPUT)),
    },
    stdin=LONG_INPUT + "\nout.dat\n14742\n5\n2\n",
    stdout=lines(PROMPTS),
    args=answers_as_arguments(input_name=LONG_INPUT),
)

# --------------------------------------------------------------------------
# A header whose station count is below zero lists no station, as a count
# of zero does: every time step is its time line alone, and a run over every
# station has no series to fill.
# --------------------------------------------------------------------------

NO_STATION_INPUT = [
    "SURF.DAT        2.0             Hand-made hourly test data",
    "1",
    "No station at all",
    "NONE",
    "1995 1 1 1995 1 2 0 -1",
    "",
    "1995 1 1",
    "1995 1 2",
]
write_case(
    "fault_station_count_below_zero", status=0,
    files={"in.dat": "\n".join(NO_STATION_INPUT) + "\n"},
    expect={
        "out.dat": lines([
            "SURF.DAT        2.0             Hand-made hourly test data".ljust(96),
            "   1",
            "No station at all".ljust(80),
            "NONE    ",
            "  1995     1     1  1995     1     2     0    -1",
            "",
            "1995   1   1",
            "1995   1   2",
        ]),
        "out.dat.lst": lines(summary()[:10] + [
            " Interpolate Station IDs:  ",
            " Interpolation Types:      ",
            " Interpolation Hour-limit:  5",
        ]),
    },
    stdin=None,
    args=["-q", "-s", "all", "-l", "5", "-t", "all", "in.dat", "out.dat"],
)
