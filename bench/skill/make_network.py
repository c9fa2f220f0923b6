#!/usr/bin/env python3
"""Writes a seeded hourly SURF.DAT file of a network of stations that share
one weather, with stretches of observed values hidden, and the hidden values
beside it, so that a fill can be scored against what it could not see.

The shared weather: a diurnal cycle, synoptic swings over days (a random
process with a memory of two to three days), and fronts, each a step change
that then fades, passing the stations a few hours apart. Each station sees
it with offsets, scales and noise of its own. No value is missing but those
hidden: at random stations, for each variable and each of the lengths 6,
12, 24, 48 and 72 hours, stretches well inside the file, after a full
calibration window, apart from each other in the same series.
"""
import argparse
import csv
import datetime
import math
import random

LENGTHS = (6, 12, 24, 48, 72)
VARIABLES = ("wind", "temperature", "humidity", "clouds", "pressure")
# The fields a variable's gap leaves missing.
HIDDEN_FIELDS = {"wind": ("wind_speed", "wind_dir"), "temperature": ("temperature",),
                 "humidity": ("rel_humidity",), "clouds": ("cloud_cover", "cloud_aux"), "pressure": ("pressure",)}
FIELDS = ("wind_speed", "wind_dir", "cloud_aux", "cloud_cover", "temperature", "rel_humidity", "pressure", "code")
REAL_FIELDS = ("wind_speed", "wind_dir", "temperature", "pressure")
CALIBRATION = 720  # time steps before a hidden stretch, as a substitution looks back by default
APART = 24  # time steps at least between two hidden stretches of a series


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--out", required=True, help="SURF.DAT file to write, the hidden values missing")
    p.add_argument("--hidden", required=True, help="CSV file of the hidden values")
    p.add_argument("--stations", type=int, default=10, choices=range(2, 21), metavar="2..20")
    p.add_argument("--days", type=int, default=150)
    p.add_argument("--per-length", type=int, default=10, help="hidden stretches per variable and length")
    p.add_argument("--seed", type=int, default=1)
    return p.parse_args()


def swings(rng, steps, memory):
    """A random process of unit variance whose values stay alike for about
    `memory` time steps."""
    keep = math.exp(-1.0 / memory)
    fresh = math.sqrt(1 - keep * keep)
    x = rng.gauss(0, 1)
    values = []
    for _ in range(steps):
        x = keep * x + fresh * rng.gauss(0, 1)
        values.append(x)
    return values


def fronts(rng, steps, mean_gap):
    """[(time step, strength)] of the fronts passing the network."""
    found = []
    t = rng.expovariate(1 / mean_gap)
    while t < steps:
        found.append((t, rng.uniform(0.5, 1.5)))
        t += rng.expovariate(1 / mean_gap)
    return found


def front_effect(passing, t, fade):
    """Sum of the fronts that passed by time t, each a step of its strength
    fading over `fade` time steps."""
    return sum(j * math.exp(-(t - tk) / fade) for tk, j in passing if tk <= t)


class Weather:
    """The network's shared weather, hour by hour."""

    def __init__(self, rng, steps):
        self.warmth = swings(rng, steps, 60)
        self.pressure = swings(rng, steps, 72)
        self.wind = swings(rng, steps, 36)
        self.moisture = swings(rng, steps, 48)
        self.veer = swings(rng, steps, 60)
        self.fronts = fronts(rng, steps, 96)

    def front(self, t, fade):
        return front_effect(self.fronts, t, fade)


class Station:
    def __init__(self, rng, number):
        self.id = 81000 + 13 * number
        self.delay = rng.uniform(0, 4)  # hours after the first station that a front arrives
        self.temperature = rng.gauss(0, 2.0), rng.uniform(0.7, 1.3)  # offset, diurnal scale
        self.pressure = rng.uniform(-8, 8)
        self.humidity = rng.gauss(0, 5), rng.uniform(0.7, 1.3)
        self.wind = rng.gauss(0, 0.5), rng.uniform(0.7, 1.3)
        self.direction = rng.gauss(0, 15)
        self.cloud = rng.gauss(0, 0.7)
        self.temperature_noise = 0.0

    def values(self, rng, weather, t):
        """{field: value} at time step t."""
        hour = t % 24
        day = math.cos(2 * math.pi * (hour - 15) / 24)  # 1 at 3 pm, -1 at 3 am
        front = t - self.delay
        offset, scale = self.temperature
        # Local noise that lasts a few hours, as a sea breeze or a shower would.
        self.temperature_noise = 0.8 * self.temperature_noise + rng.gauss(0, 0.3)
        temperature = 281 + offset + scale * 5 * day + 4 * weather.warmth[t] - 5 * weather.front(front, 60) \
            + self.temperature_noise + rng.gauss(0, 0.2)
        pressure = 1012 + self.pressure + 7 * weather.pressure[t] + 4 * weather.front(front, 48) + rng.gauss(0, 0.3)
        offset, scale = self.humidity
        humidity = 70 + offset - scale * 14 * day + 8 * weather.moisture[t] + 15 * weather.front(front, 12) \
            + rng.gauss(0, 3)
        offset, scale = self.wind
        speed = scale * (3.2 + 1.3 * day + 1.5 * weather.wind[t] + 2 * weather.front(front, 8)) + offset \
            + rng.gauss(0, 0.5)
        direction = 230 + self.direction + 45 * weather.veer[t] + 70 * weather.front(front, 48) + rng.gauss(0, 12)
        cover = round(5 + self.cloud + 2.5 * weather.moisture[t] + 4 * weather.front(front, 12) + rng.gauss(0, 1.2))
        cover = min(10, max(0, cover))
        ceiling = 999 if cover <= 1 else max(5, int(150 - 13 * cover + rng.gauss(0, 10)))
        return {"wind_speed": max(0.0, speed), "wind_dir": (direction - 1) % 360 + 1, "cloud_aux": ceiling,
                "cloud_cover": cover, "temperature": temperature, "rel_humidity": min(100, max(5, round(humidity))),
                "pressure": pressure, "code": 0}


def hidden_stretches(rng, steps, n_stations, per_length):
    """{(station number, variable): [(first time step, length)]}."""
    chosen = {}
    for variable in VARIABLES:
        for length in LENGTHS:
            for _ in range(per_length):
                while True:
                    s = rng.randrange(n_stations)
                    first = rng.randrange(CALIBRATION + 1, steps - length - 2)
                    taken = chosen.setdefault((s, variable), [])
                    if all(first + length + APART <= f or f + n + APART <= first for f, n in taken):
                        taken.append((first, length))
                        break
    return chosen


def text(field, value):
    return "%8.3f" % value if field in REAL_FIELDS else "%4d" % value


def day_of(t):
    """The year and day of the year of hourly time step t (from 0), the
    file starting on 1 January 2010."""
    day = datetime.date(2010, 1, 1) + datetime.timedelta(days=t // 24)
    return day.year, day.timetuple().tm_yday


def header(ids, days):
    last_year, last_day = day_of(24 * days - 1)
    lines = ["%-16s%-16s%-64s" % ("SURF.DAT", "2.0", "Generated network with hidden stretches"), "   1",
             "Skill benchmark data written by make_network.py", "NONE",
             "  2010   1   0  %d %3d  23    0  %d" % (last_year, last_day, len(ids))]
    lines += [" ".join(str(sid) for sid in ids[k:k + 10]) for k in range(0, len(ids), 10)]
    return lines


def main():
    args = parse_args()
    rng = random.Random(args.seed)
    steps = 24 * args.days
    weather = Weather(rng, steps)
    stations = [Station(rng, n) for n in range(args.stations)]
    chosen = hidden_stretches(rng, steps, args.stations, args.per_length)
    # (station number, time step): [(stretch number, variable, length, field)] hidden there.
    hidden_at = {}
    numbered = enumerate((s, variable, first, length) for (s, variable), stretches in sorted(chosen.items())
                         for first, length in stretches)
    for number, (s, variable, first, length) in numbered:
        for t in range(first, first + length):
            hidden_at.setdefault((s, t), []).extend((number, variable, length, f) for f in HIDDEN_FIELDS[variable])
    with open(args.out, "w") as out, open(args.hidden, "w", newline="") as truth:
        hidden = csv.writer(truth, lineterminator="\n")
        hidden.writerow(["stretch", "station", "variable", "length", "year", "jday", "hour", "field", "value"])
        out.write("\n".join(header([st.id for st in stations], args.days)) + "\n")
        for t in range(steps):
            (year, jday), hour = day_of(t), t % 24
            out.write("%4d%4d%4d\n" % (year, jday, hour))
            for s, station in enumerate(stations):
                texts = {f: text(f, v) for f, v in station.values(rng, weather, t).items()}
                for number, variable, length, f in hidden_at.get((s, t), ()):
                    hidden.writerow([number, station.id, variable, length, year, jday, hour, f, texts[f].strip()])
                    texts[f] = text(f, 9999)
                out.write(" " + " ".join(texts[f] for f in FIELDS) + "\n")


if __name__ == "__main__":
    main()
