#!/usr/bin/env python3
"""Runs two shell commands in turn, A B A B ..., after one run of each not
counted, and prints the median of the ratios of their wall times taken pair
by pair: a drift of the machine's speed moves both runs of a pair alike.
Usage: paired.py PAIRS COMMAND_A COMMAND_B"""
import statistics
import subprocess
import sys
import time


def wall(command):
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    pairs, a, b = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    wall(a)
    wall(b)
    ratios = []
    for _ in range(pairs):
        a_time = wall(a)
        ratios.append(a_time / wall(b))
    print(f"{statistics.median(ratios):.4f}")


if __name__ == "__main__":
    main()
