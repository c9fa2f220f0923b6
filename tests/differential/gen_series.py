"""The values and time stamps of a generated case, before they are written
as text: observations that drift, calms, gaps of every variable (scattered,
at the start, open at the end, very long), wind gaps with missing
directions, values too wide for their fields, and time stamps that are
absent, repeated or go back.
"""

# A station's eight values: wind speed and direction, ceiling, cloud cover,
# temperature, humidity, pressure, code. Reals are F8.3 in the new file,
# integers I4.
REAL_SLOTS = (True, True, False, False, True, False, True, False)
MISSING = (9999.0, 9999.0, 9999, 9999, 9999.0, 9999, 9999.0, 9999)
# The values each variable (1-5) tests and changes.
VARIABLE_SLOTS = {1: (0, 1), 2: (4,), 3: (5,), 4: (3, 2), 5: (6,)}

# Values that do not fit F8.3 or I4, or sit at the edge of the field.
EXTREME_REALS = (12345.0, -1000.0, 99999.5, -999.999, 9999.9995, -0.0004, 0.0005, 1e-7, -9999.0, 9998.9996,
                 123.4567, 99999.999)
EXTREME_INTEGERS = (10000, -1000, -999, 99999, -9999, 9998, 0, -1)


class Series:
    """Time stamps and values: stamps[t] is (year, day, hour) or, sub-hourly,
    begin and end as (year, day, hour, second) each; values[t][s] the eight
    values of station s at step t; gaps the (station, variable, length) of
    each gap made, missing time steps counted."""

    def __init__(self, stamps, values, gaps):
        self.stamps = stamps
        self.values = values
        self.gaps = gaps


def make_series(rng, n_stations, n_steps, subhourly, long_gap=False):
    stamps = make_stamps(rng, n_steps, subhourly)
    profiles = [station_profile(rng) for _ in range(n_stations)]
    values = [[observed(rng, p) for p in profiles] for _ in range(n_steps)]
    gaps = []
    gap_share = rng.choice((0.0, 0.2, 0.5, 0.5, 0.8, 1.0))
    for s in range(n_stations):
        for variable in VARIABLE_SLOTS:
            if rng.random() < gap_share:
                gaps += make_gaps(rng, values, s, variable)
    if long_gap and n_stations:
        gaps += make_long_gap(rng, values, rng.randrange(n_stations), rng.randint(1, 5))
    scatter_missing(rng, values)
    scatter_extremes(rng, values)
    return Series(stamps, values, gaps)


def station_profile(rng):
    temperature = rng.choice((rng.uniform(250, 305), rng.uniform(-30, 35)))  # kelvin or Celsius
    pressure = rng.uniform(960, 1045)
    return {
        "speed": rng.uniform(0, 6), "direction": rng.uniform(0, 360), "calm_rate": rng.choice((0, 0, 0.05, 0.3)),
        "temperature": temperature, "usual_temperature": temperature, "humidity": rng.randint(10, 100),
        "pressure": pressure, "usual_pressure": pressure,
        "decimals": rng.choice((0, 1, 2, 3, 3, 4)), "step": rng.uniform(0.1, 3),
    }


def observed(rng, p):
    """One station's values at one step; the profile drifts as it goes,
    drawn back towards its usual values."""
    p["speed"] = max(0.0, p["speed"] + rng.gauss(0, p["step"]) + 0.05 * (3 - p["speed"]))
    p["direction"] = (p["direction"] + rng.gauss(0, 15 * p["step"])) % 360
    p["temperature"] += rng.gauss(0, p["step"]) + 0.05 * (p["usual_temperature"] - p["temperature"])
    p["humidity"] = min(100, max(0, p["humidity"] + rng.randint(-5, 5)))
    p["pressure"] += rng.gauss(0, p["step"] / 2) + 0.05 * (p["usual_pressure"] - p["pressure"])
    d = p["decimals"]
    if rng.random() < p["calm_rate"]:
        speed, direction = 0.0, 0.0
    else:
        speed, direction = round(p["speed"], d), round(p["direction"], d) or 360.0
    return [speed, direction, rng.choice((0, 10, 25, 60, 120, 999)), rng.randint(0, 10),
            round(p["temperature"], d), p["humidity"], round(p["pressure"], d), rng.randint(0, 9)]


def set_missing(values, t, s, variable, rng):
    slots = VARIABLE_SLOTS[variable]
    row = values[t][s]
    row[slots[0]] = MISSING[slots[0]]
    # A wind gap mostly loses its direction too, a cloud gap its ceiling.
    if len(slots) > 1 and rng.random() < 0.85:
        row[slots[1]] = MISSING[slots[1]]


def make_gaps(rng, values, s, variable):
    """Gaps of one series at random places and lengths; returns their
    (station, variable, length)."""
    n = len(values)
    gaps = []
    rate = rng.choice((0.01, 0.05, 0.1, 0.3))
    mean = rng.choice((1.2, 2, 4, 10, 40))
    t = 0 if rng.random() < 0.2 else 1
    while t < n:
        if t == 0 or rng.random() < rate:
            length = 1
            while rng.random() > 1 / mean:
                length += 1
            if rng.random() < 0.15:
                length = n - t  # open at the end
            length = min(length, n - t)
            for k in range(t, t + length):
                set_missing(values, k, s, variable, rng)
            gaps.append((s, variable, length))
            if variable == 1 and rng.random() < 0.2:
                lose_direction_beside(rng, values, s, t, length)
            t += length + 1
        else:
            t += 1
    return gaps


def lose_direction_beside(rng, values, s, start, length):
    """A missing direction just before a wind gap or at its closing step."""
    at = start - 1 if rng.random() < 0.5 else start + length
    if 0 <= at < len(values):
        values[at][s][1] = MISSING[1]


def make_long_gap(rng, values, s, variable):
    """One gap over most of the file, sometimes open at the end."""
    n = len(values)
    start = rng.randint(0, max(0, n // 10))
    end = n if rng.random() < 0.3 else rng.randint(max(start + 1, n - n // 10), n - 1)
    for t in range(start, end):
        set_missing(values, t, s, variable, rng)
    return [(s, variable, end - start)]


def scatter_missing(rng, values):
    """Single missing values of any slot, as real files have them."""
    rate = rng.choice((0, 0, 0.002, 0.02))
    if not rate:
        return
    for step in values:
        for row in step:
            if rng.random() < rate * 8:
                slot = rng.randrange(8)
                row[slot] = MISSING[slot]


def scatter_extremes(rng, values):
    """Values too wide for their fields, negative or at a field's edge."""
    if rng.random() > 0.12:
        return
    rate = rng.choice((0.0005, 0.003, 0.02))
    for step in values:
        for row in step:
            if rng.random() < rate:
                slot = rng.randrange(8)
                row[slot] = rng.choice(EXTREME_REALS if REAL_SLOTS[slot] else EXTREME_INTEGERS)


def make_stamps(rng, n_steps, subhourly):
    """Time stamps one step apart, now and then skipping steps, repeating
    one or going back."""
    year = rng.randint(1985, 2024)
    start_day = rng.randint(1, 365)
    hour_base = rng.choice((0, 0, 1))  # hours 0-23 or 1-24
    period = rng.choice((300, 600, 900, 1800, 3600)) if subhourly else 3600
    end_on_hour_as_3600 = rng.random() < 0.5
    odd_rate = rng.choice((0, 0, 0, 0.01, 0.05))
    seconds = (start_day - 1) * 86400 + rng.randrange(24) * 3600
    stamps = []
    for _ in range(n_steps):
        stamp = moment(year, seconds, hour_base)
        if subhourly:
            end = moment(year, seconds + period, hour_base)
            if end_on_hour_as_3600 and end[3] == 0:
                end = moment(year, seconds + period - 3600, hour_base)[:3] + (3600,)
            stamps.append(stamp + end)
        else:
            stamps.append(stamp[:3])
        r = rng.random()
        if r < odd_rate / 3:
            pass  # the next stamp repeats this one
        elif r < 2 * odd_rate / 3:
            seconds += period * rng.randint(2, 50)  # stamps left out
        elif r < odd_rate:
            seconds = max(0, seconds - period * rng.randint(1, 5))
        else:
            seconds += period
    return stamps


def moment(year, seconds, hour_base):
    """(year, day of the year, hour, second in the hour), `seconds` counted
    from the start of `year`."""
    day, rest = divmod(seconds, 86400)
    while day >= days_in(year):
        day -= days_in(year)
        year += 1
    return (year, day + 1, rest // 3600 + hour_base, rest % 3600)


def days_in(year):
    return 366 if year % 4 == 0 and (year % 100 != 0 or year % 400 == 0) else 365
