#!/usr/bin/env python3
"""Writes a realistic, seeded SURF.DAT file and the answers file that runs
PALBREX on it.

Values follow daily and seasonal cycles with noise; gaps of the chosen
variable at the chosen station open at a given rate per time step with
geometrically distributed lengths, and other stations and variables have
scattered missing values of their own. --long-gap makes the chosen value
missing for one stretch covering that fraction of the file.
"""
import argparse
import math
import random

VARIABLES = {1: "wind", 2: "temp", 3: "rhum", 4: "cloud", 5: "pressure"}
# Positions, among a station's eight values, of the value each type tests.
CHOSEN_SLOTS = {1: (0,), 2: (4,), 3: (5,), 4: (3,), 5: (6,)}
MISSING = [9999.0, 9999.0, 9999, 9999, 9999.0, 9999, 9999.0, 9999]


def parse_args():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--out", required=True, help="SURF.DAT file to write")
    p.add_argument("--answers", required=True, help="answers file to write")
    p.add_argument("--output-name", default="filled.dat", help="output name given in the answers")
    p.add_argument("--megabytes", type=float, help="approximate size; sets --steps")
    p.add_argument("--steps", type=int, default=8760, help="time steps")
    p.add_argument("--stations", type=int, default=20, choices=range(1, 21), metavar="1..20")
    p.add_argument("--subhourly", action="store_true", help="version 2.1 time stamps")
    p.add_argument("--detail", action="store_true", help="station detail header instead of an ID list")
    p.add_argument("--var-type", type=int, default=2, choices=VARIABLES)
    p.add_argument("--hour-limit", type=int, default=6)
    p.add_argument("--gap-rate", type=float, default=0.01, help="chance per step that a gap opens")
    p.add_argument("--gap-mean", type=float, default=3.0, help="mean gap length in steps")
    p.add_argument("--long-gap", type=float, default=0.0, help="fraction of the file in one gap")
    p.add_argument("--gaps-everywhere", action="store_true",
                   help="gaps of every variable at every station, not only of the chosen one")
    p.add_argument("--seed", type=int, default=1)
    return p.parse_args()


def header(args, ids):
    lines = [f"{'SURF.DAT':16}{'2.1' if args.subhourly else '2.0':16}{'Generated surface observations':64}",
             "   1", "Benchmark data written by gen_surfdat.py"]
    if args.detail:
        lines += ["LCC", "WGS-84  02-21-2003", "UTC"]
    else:
        lines.append("NONE")
    # Version 2.1: the time zone moves to a line of its own and the integer
    # line gives begin and end as year, day, hour and seconds (8 integers);
    # otherwise begin and end without seconds, then the time zone (7).
    if args.subhourly:
        lines.append("UTC+0000")
        lines.append(f"  2010   1   0     0  2010 365  23  3600  {len(ids)}")
    else:
        lines.append(f"  2010   1   0  2010 365  23    0  {len(ids)}")
    if args.detail:
        for n, sid in enumerate(ids):
            lines.append(f"{sid} 'K{n:03d}' 'STATION {n}' 'NETWORK' {100 + 3.5 * n:.1f}")
    else:
        for k in range(0, len(ids), 10):
            lines.append(" ".join(str(sid) for sid in ids[k:k + 10]))
    return lines


def missing_steps(args, rng, steps):
    """The set of steps in which the chosen value is missing."""
    missing = set()
    if args.long_gap > 0:
        start = int(steps * (1 - args.long_gap) / 2)
        missing.update(range(start, start + int(steps * args.long_gap)))
    t = 1
    while t < steps - 1:
        if rng.random() < args.gap_rate:
            length = 1
            while rng.random() > 1.0 / args.gap_mean:
                length += 1
            missing.update(range(t, min(t + length, steps - 1)))
            t += length + 1
        else:
            t += 1
    return missing


def main():
    args = parse_args()
    rng = random.Random(args.seed)
    ids = [72000 + 37 * n for n in range(args.stations)]
    if args.megabytes:
        line_bytes = 58 * args.stations + (38 if args.subhourly else 13)
        args.steps = int(args.megabytes * 1e6 / line_bytes)
    chosen = rng.randrange(args.stations)
    gaps = missing_steps(args, rng, args.steps)
    # (station, variable): the steps in which that value is missing.
    series_gaps = {}
    if args.gaps_everywhere:
        series_gaps = {(s, v): missing_steps(args, rng, args.steps) for s in range(args.stations) for v in VARIABLES}
    else:
        series_gaps = {(chosen, args.var_type): gaps}
    with open(args.out, "w") as f:
        f.write("\n".join(header(args, ids)) + "\n")
        for t in range(args.steps):
            year = 2010 + t // 8760
            jday = 1 + (t % 8760) // 24
            hour = t % 24
            if args.subhourly:
                f.write(f"{year:4d}{jday:4d}{hour:4d}{0:5d}   {year:4d}{jday:4d}{hour:4d}{3600:5d}\n")
            else:
                f.write(f"{year:4d}{jday:4d}{hour:4d}\n")
            day = 2 * math.pi * hour / 24
            season = 2 * math.pi * (t % 8760) / 8760
            for s in range(args.stations):
                speed = max(0.0, 3 + 2 * math.sin(day + s) + rng.gauss(0, 0.8))
                direction = (200 + 90 * math.sin(t / 50 + s) + rng.gauss(0, 20)) % 360 + 1
                cover = rng.randrange(11)
                ceiling = rng.choice((10, 25, 60, 120, 999))
                temp = 283 - 12 * math.cos(season) - 4 * math.cos(day) + rng.gauss(0, 0.6) + s * 0.1
                rhum = min(100, max(10, int(70 + 15 * math.cos(day) + rng.gauss(0, 5))))
                pres = 1013 + 8 * math.sin(t / 90 + s) + rng.gauss(0, 0.4)
                code = rng.randrange(10)
                values = [round(speed, 3), round(direction, 3), ceiling, cover, round(temp, 3), rhum,
                          round(pres, 3), code]
                chosen_slots = CHOSEN_SLOTS[args.var_type] if s == chosen and not args.gaps_everywhere else ()
                if rng.random() < 0.002:
                    slot = rng.randrange(8)
                    if slot not in chosen_slots:
                        values[slot] = MISSING[slot]
                for v in VARIABLES:
                    if t in series_gaps.get((s, v), ()):
                        for slot in CHOSEN_SLOTS[v]:
                            values[slot] = MISSING[slot]
                ws, wd, aux, cc, tt, rh, pp, oc = values
                f.write(f" {ws:8.3f} {wd:8.3f} {aux:4d} {cc:4d} {tt:8.3f} {rh:4d} {pp:8.3f} {oc:4d}\n")
    with open(args.answers, "w") as f:
        f.write(f"{args.out}\n{args.output_name}\n{ids[chosen]}\n{args.hour_limit}\n{args.var_type}\n")


if __name__ == "__main__":
    main()
