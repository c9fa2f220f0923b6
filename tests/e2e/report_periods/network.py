"""A generated station network with what makes completeness interesting:
bench/gen_surfdat.py's hourly file with gaps of every variable at every
station, then outages of the whole network (time steps left out, so the
report counts them absent), single hours left out, and sensors that failed
for weeks (a value missing at one station). Seeded, so the same call
writes the same file."""
import os
import random
import subprocess
import sys

MISSING_REAL = "9999.000"
# The columns (0-based, end excluded) of a value in a station line of the
# written layout.
COLUMNS = {"wind_speed": (1, 9), "temperature": (29, 37)}


def make_network(gen_surfdat, out, *, years, stations, seed, subhourly=False):
    raw = out + ".raw"
    subprocess.run([sys.executable, gen_surfdat, "--out", raw, "--answers", out + ".ans", "--steps",
                    str(years * 8760), "--stations", str(stations), "--gaps-everywhere", "--gap-rate", "0.003",
                    "--gap-mean", "12", "--seed", str(seed)] + (["--subhourly"] if subhourly else []), check=True)
    with open(raw) as f:
        lines = f.read().split("\n")
    os.remove(raw)
    os.remove(out + ".ans")
    # A NONE header with ten IDs to a line; a sub-hourly one has a line more.
    header_length = 5 + (1 if subhourly else 0) + (stations + 9) // 10
    header = lines[:header_length]
    body = lines[header_length:]
    step_length = 1 + stations
    steps = [body[k:k + step_length] for k in range(0, len(body) - step_length + 1, step_length)]

    rng = random.Random(seed)
    # Sensors that failed for two to eight weeks.
    for _ in range(stations * years // 2):
        s = rng.randrange(stations)
        start, end = COLUMNS[rng.choice(sorted(COLUMNS))]
        first = rng.randrange(len(steps))
        for step in steps[first:first + rng.randrange(14 * 24, 56 * 24)]:
            line = step[1 + s]
            step[1 + s] = line[:start] + MISSING_REAL.rjust(end - start) + line[end:]
    # Outages of the whole network, one to twenty days, and single hours.
    dropped = set()
    for _ in range(2 * years):
        first = rng.randrange(1, len(steps) - 1)
        dropped.update(range(first, min(first + rng.randrange(24, 20 * 24), len(steps) - 1)))
    dropped.update(rng.randrange(1, len(steps) - 1) for _ in range(20 * years))
    kept = [step for t, step in enumerate(steps) if t not in dropped]
    with open(out, "w") as f:
        f.write("\n".join(header + [line for step in kept for line in step]) + "\n")
