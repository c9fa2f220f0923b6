#!/usr/bin/env python3
"""Writes the usage_* end-to-end cases: command lines that cannot be taken.

Run from anywhere: python3 tests/e2e/cases/make_usage_cases.py
It rewrites every usage_<name>/ folder listed below and nothing else.

Each is refused with status 2 before any file is opened: the input and an
old output stay as they were, and nothing is created.
"""

import sys

sys.dont_write_bytecode = True  # no __pycache__ folder among the cases
from case_folder import write_case_folder  # noqa: E402

INPUT = ("SURF.DAT        2.0             Hand-made hourly test data\n1\nTwo hours at one station\nNONE\n"
         "1995 1 1 1995 1 2 0 1\n14742\n1995 1 1\n2.5 270.0 9999 5 283.15 75 1013.2 1\n")
OLD_OUTPUT = "an old output that must stay\n"
HINT = "Try 'palbrex --help' for more information."
GOOD = ["-s", "14742", "-l", "5", "-t", "wind"]

CASES = [
    # name, arguments, what the first line says
    ("unknown_long_option", GOOD + ["--fill-all", "in.dat", "out.dat"], "palbrex: unknown option '--fill-all'"),
    ("unknown_short_option", GOOD + ["-x", "in.dat", "out.dat"], "palbrex: unknown option '-x'"),
    # In a group of short options the message names the one at fault.
    ("unknown_short_option_in_a_group", GOOD + ["-qx", "in.dat", "out.dat"], "palbrex: unknown option '-x'"),
    ("unknown_short_option_leading_a_group", GOOD + ["-xq", "in.dat", "out.dat"], "palbrex: unknown option '-x'"),
    ("option_without_value_in_a_group", ["in.dat", "out.dat", "-l", "5", "-t", "wind", "-qs"],
     "palbrex: option '-s' needs a value"),
    ("long_option_given_a_value", GOOD + ["--quiet=yes", "in.dat", "out.dat"],
     "palbrex: option '--quiet' takes no value"),
    ("ambiguous_long_option", GOOD + ["--l=x.lst", "in.dat", "out.dat"],
     "palbrex: option '--l' is ambiguous"),
    ("option_without_value", ["in.dat", "out.dat", "-s", "14742", "-l", "5", "--variable"],
     "palbrex: option '--variable' needs a value"),
    ("no_operands", GOOD, "palbrex: missing INPUT and OUTPUT"),
    ("missing_output", GOOD + ["in.dat"], "palbrex: missing OUTPUT"),
    ("extra_argument", GOOD + ["in.dat", "out.dat", "more.dat"], "palbrex: extra argument 'more.dat'"),
    ("missing_station", ["-l", "5", "-t", "wind", "in.dat", "out.dat"], "palbrex: missing --station"),
    ("variable_unknown_name", ["-s", "14742", "-l", "5", "-t", "rain", "in.dat", "out.dat"],
     "palbrex: a variable must be wind, temperature, humidity, clouds, pressure or 1-5, not 'rain'"),
    ("variable_number_six", ["-s", "14742", "-l", "5", "--variable=6", "in.dat", "out.dat"],
     "not '6'"),
    ("variable_name_in_capitals", ["-s", "14742", "-l", "5", "-t", "Wind", "in.dat", "out.dat"],
     "not 'Wind'"),
    ("station_not_a_number", ["-s", "147x2", "-l", "5", "-t", "wind", "in.dat", "out.dat"],
     "palbrex: a station must be a whole number from -2147483648 to 2147483647, not '147x2'"),
    ("station_decimal", ["--station=14742.0", "-l", "5", "-t", "wind", "in.dat", "out.dat"], "not '14742.0'"),
    ("limit_out_of_range", ["-s", "14742", "--limit", "2147483648", "-t", "wind", "in.dat", "out.dat"],
     "palbrex: the limit must be a whole number from -2147483648 to 2147483647, or VARIABLE=N,..., "
     "not '2147483648'"),
    ("station_list_with_empty_item", ["-s", "14742,", "-l", "5", "-t", "wind", "in.dat", "out.dat"], "not ''"),
    ("station_given_twice", ["-s", "14742,725,14742", "-l", "5", "-t", "wind", "in.dat", "out.dat"],
     "palbrex: '14742' is given twice"),
    ("variable_list_with_bad_item", ["-s", "14742", "-l", "5", "-t", "wind,rain", "in.dat", "out.dat"], "not 'rain'"),
    ("limit_empty", ["-s", "14742", "--limit=", "-t", "wind", "in.dat", "out.dat"], "not ''"),
    ("empty_output_name", GOOD + ["in.dat", ""], "palbrex: empty file name for OUTPUT"),
    ("report_with_output", ["--report", "in.dat", "out.dat"], "palbrex: extra argument 'out.dat'"),
    ("report_without_input", ["--report", "--limit=4"], "palbrex: missing INPUT"),
    ("report_with_station", ["--report", "-s", "14742", "in.dat"],
     "palbrex: --station does not go with --report, which writes no file"),
    ("report_with_log", ["--report", "--log=out.dat", "in.dat"],
     "palbrex: --log does not go with --report, which writes no file"),
    ("report_format_unknown", ["--report", "--format=xml", "in.dat"],
     "palbrex: the format must be text, csv, json or html, not 'xml'"),
    ("format_without_report", GOOD + ["--format=csv", "in.dat", "out.dat"], "palbrex: --format goes with --report only"),
    ("report_by_unknown", ["--report", "--by=week", "in.dat"],
     "palbrex: --by must be month, quarter or year, not 'week'"),
    ("report_completeness_not_a_number", ["--report", "--by=month", "--completeness=ninety", "in.dat"],
     "palbrex: the completeness must be a percent from 0 to 100, at most six decimals, not 'ninety'"),
    ("report_completeness_above_100", ["--report", "--by=year", "--completeness=100.1", "in.dat"], "not '100.1'"),
    ("report_completeness_negative", ["--report", "--by=year", "--completeness=-5", "in.dat"], "not '-5'"),
    ("report_completeness_with_exponent", ["--report", "--by=year", "--completeness=9e1", "in.dat"], "not '9e1'"),
    ("report_completeness_seven_decimals", ["--report", "--by=year", "--completeness=90.0000001", "in.dat"],
     "not '90.0000001'"),
    ("report_completeness_without_periods", ["--report", "--completeness=75", "in.dat"],
     "palbrex: --completeness goes with --by or --format=html"),
    ("by_without_report", GOOD + ["--by=month", "in.dat", "out.dat"], "palbrex: --by goes with --report only"),
    ("completeness_without_report", GOOD + ["--completeness=90", "in.dat", "out.dat"],
     "palbrex: --completeness goes with --report only"),
    # An option given twice would have its second value win unseen.
    ("station_option_twice", ["-s", "14742", "-s", "725", "-l", "5", "-t", "wind", "in.dat", "out.dat"],
     "palbrex: option '--station' given twice"),
    ("variable_option_twice", ["-s", "14742", "-l", "5", "-t", "wind", "--variable=temperature", "in.dat", "out.dat"],
     "palbrex: option '--variable' given twice"),
    ("limit_option_twice", ["-s", "14742", "-l", "4", "-l", "1", "-t", "wind", "in.dat", "out.dat"],
     "palbrex: option '--limit' given twice"),
    ("list_option_twice", GOOD + ["--list=a.lst", "--list=b.lst", "in.dat", "out.dat"],
     "palbrex: option '--list' given twice"),
    ("log_option_twice", GOOD + ["--log=a.csv", "--log", "b.csv", "in.dat", "out.dat"],
     "palbrex: option '--log' given twice"),
    ("report_option_twice", ["--report", "--report", "in.dat"], "palbrex: option '--report' given twice"),
    # Limits and substitution by variable: every chosen variable needs its value.
    ("limit_by_variable_lacks_one", ["-s", "14742", "-l", "wind=3", "-t", "wind,temperature", "in.dat", "out.dat"],
     "palbrex: --limit gives no value for temperature"),
    ("limit_by_variable_unknown_name", ["-s", "14742", "-l", "wind=3,rain=4", "-t", "wind", "in.dat", "out.dat"],
     "not 'rain=4'"),
    ("limit_by_variable_twice", ["-s", "14742", "-l", "wind=3,1=4", "-t", "wind", "in.dat", "out.dat"],
     "palbrex: '1' is given twice"),
    ("substitute_lacks_a_variable",
     ["-s", "14742", "-l", "3", "-t", "wind,temperature", "--substitute=temperature=24", "in.dat", "out.dat"],
     "palbrex: --substitute gives no value for wind"),
    ("substitute_negative", GOOD + ["--substitute=-1", "in.dat", "out.dat"],
     "palbrex: --substitute must be a number of time steps from 0 to 8784, or VARIABLE=N,..., not '-1'"),
    ("donors_without_substitute", GOOD + ["--donors=725", "in.dat", "out.dat"],
     "palbrex: --donors goes with --substitute"),
    ("min_correlation_out_of_range", GOOD + ["--substitute=24", "--min-correlation=1.5", "in.dat", "out.dat"],
     "palbrex: the minimum correlation must be a number from -1 to 1, not '1.5'"),
    ("calibration_zero", GOOD + ["--substitute=24", "--calibration=0", "in.dat", "out.dat"],
     "palbrex: the calibration must be a number of time steps from 1 to 8784, not '0'"),
]

for name, arguments, first_line in CASES:
    write_case_folder("usage_" + name, stdin=None, status=2,
                      files={"in.dat": INPUT, "out.dat": OLD_OUTPUT}, expect={},
                      args=arguments, args_stderr=[first_line, HINT])
