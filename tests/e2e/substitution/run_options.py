"""The options of the run a change log comes from, as the program takes
them: a single number for every variable, or NAME=N pairs, a variable not
named getting 0 (no fill, no substitution)."""
import argparse
from dataclasses import dataclass
from typing import Optional

from stretches import VARIABLE_NAMES


@dataclass
class RunOptions:
    stations: Optional[list]  # station IDs; None: every station of the header
    variables: list
    limit: dict  # {variable: time steps, the closing one counted}
    substitute: dict  # {variable: missing time steps}
    min_correlation: float
    calibration: int
    donors: Optional[list]  # station IDs; None: every other station


def variable_name(text):
    if text in VARIABLE_NAMES:
        return text
    if text.isdigit() and 1 <= int(text) <= len(VARIABLE_NAMES):
        return VARIABLE_NAMES[int(text) - 1]
    raise argparse.ArgumentTypeError("not a variable: %r" % text)


def per_variable(text):
    if "=" not in text:
        return {name: int(text) for name in VARIABLE_NAMES}
    values = {name: 0 for name in VARIABLE_NAMES}
    for item in text.split(","):
        name, _, number = item.partition("=")
        values[variable_name(name)] = int(number)
    return values


def station_list(text):
    return None if text == "all" else [int(x) for x in text.split(",")]


def variable_list(text):
    return list(VARIABLE_NAMES) if text == "all" else [variable_name(x) for x in text.split(",")]


def add_run_options(parser):
    parser.add_argument("-s", "--station", type=station_list, required=True, help="IDS or all, as given to the run")
    parser.add_argument("-t", "--variable", type=variable_list, required=True, help="NAMES or all")
    parser.add_argument("-l", "--limit", type=per_variable, required=True, help="N or NAME=N,...")
    parser.add_argument("--substitute", type=per_variable, default=per_variable("0"), help="N or NAME=N,...")
    parser.add_argument("--min-correlation", type=float, default=0.8)
    parser.add_argument("--calibration", type=int, default=720)
    parser.add_argument("--donors", type=station_list, default=None, help="IDS (default: every other station)")


def run_options(args):
    return RunOptions(args.station, args.variable, args.limit, args.substitute, args.min_correlation,
                      args.calibration, args.donors)
