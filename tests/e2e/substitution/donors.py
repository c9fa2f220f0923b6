"""Substitution from a neighbouring station, worked out again from the
values as read: the calibration pairs, which candidates qualify, which one
wins, and the values it gives the missing time steps.

Sums are taken in double precision in an order of their own, so figures
that a run might compute a hair differently are given with EPSILON: an r
that close to the threshold or to the winner's may go either way.
"""
import math
from dataclasses import dataclass
from typing import Optional

from surfdat_read import is_missing

MIN_PAIRS = 48
EPSILON = 1e-9


@dataclass(frozen=True)
class Fit:
    pairs: int
    r: Optional[float]  # None when either side is constant over the pairs
    a: float
    b: float
    direction_offset: Optional[float]  # degrees, wind only


@dataclass(frozen=True)
class Candidate:
    station: int  # position in the header
    present: bool  # its value at every missing time step
    fit: Fit


def pair_steps(surf, target, candidate, variable, stretch, calibration):
    """Time steps of the calibration window in which target and candidate
    both hold the variable."""
    begin = max(0, stretch.first - calibration)
    found = []
    for t in range(begin, stretch.first):
        y = surf.steps[t].stations[target]
        x = surf.steps[t].stations[candidate]
        if variable.name == "wind":
            both = all(not is_missing(v[f]) for v in (x, y) for f in ("wind_speed", "wind_dir"))
            if both and x["wind_speed"] > 0 and y["wind_speed"] > 0:
                found.append(t)
        elif not is_missing(x[variable.tested]) and not is_missing(y[variable.tested]):
            found.append(t)
    return found


def fit(xs, ys, x_dirs=None, y_dirs=None):
    """Pearson's r and the least-squares line y = a + b x over the pairs;
    with directions, the circular mean of (target - candidate) as well."""
    n = len(xs)
    if n == 0:
        return Fit(0, None, 0.0, 0.0, None)
    x_mean = sum(xs) / n
    y_mean = sum(ys) / n
    sxx = sum((x - x_mean) ** 2 for x in xs)
    syy = sum((y - y_mean) ** 2 for y in ys)
    sxy = sum((x - x_mean) * (y - y_mean) for x, y in zip(xs, ys))
    r = sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else None
    b = sxy / sxx if sxx > 0 else 0.0
    offset = None
    if x_dirs is not None:
        differences = [math.radians(y - x) for x, y in zip(x_dirs, y_dirs)]
        sine = sum(math.sin(d) for d in differences) / n
        cosine = sum(math.cos(d) for d in differences) / n
        offset = math.degrees(math.atan2(sine, cosine))
    return Fit(n, r, y_mean - b * x_mean, b, offset)


def present_throughout(surf, candidate, variable, stretch):
    for t in stretch.missing_steps:
        x = surf.steps[t].stations[candidate]
        if is_missing(x[variable.tested]):
            return False
        if variable.name == "wind" and x["wind_speed"] != 0 and is_missing(x["wind_dir"]):
            return False
    return True


def candidate(surf, target, station, variable, stretch, calibration):
    steps = pair_steps(surf, target, station, variable, stretch, calibration)
    field = variable.tested

    def values(who, name):
        return [surf.steps[t].stations[who][name] for t in steps]

    dirs = (values(station, "wind_dir"), values(target, "wind_dir")) if variable.name == "wind" else ()
    return Candidate(station, present_throughout(surf, station, variable, stretch),
                     fit(values(station, field), values(target, field), *dirs))


def qualifies(c, min_correlation, margin=0.0):
    """Whether the candidate qualifies; margin > 0 widens the test by it. A
    target constant over the pairs gives no r: nothing qualifies then."""
    f = c.fit
    return c.present and f.pairs >= MIN_PAIRS and f.r is not None and f.r >= min_correlation - margin


def candidates(surf, target, donors, variable, stretch, calibration):
    """Every candidate of the stretch, in header order; `donors` are header
    positions."""
    return [candidate(surf, target, s, variable, stretch, calibration) for s in sorted(donors) if s != target]


def winner(cands, min_correlation):
    """The qualifying candidate with the highest r, the first in header
    order on a tie; None when none qualifies."""
    best = None
    for c in cands:
        if qualifies(c, min_correlation) and (best is None or c.fit.r > best.fit.r):
            best = c
    return best


def acceptable_donors(cands, min_correlation):
    """The header positions of every donor a run may name: the winner, and
    any that differ from it, or from qualifying, by no more than EPSILON."""
    best = winner(cands, min_correlation)
    top = best.fit.r if best is not None else min_correlation
    return {c.station for c in cands if qualifies(c, min_correlation, EPSILON) and c.fit.r >= top - EPSILON}


def into_circle(degrees):
    """A direction brought into (0, 360]."""
    while degrees > 360:
        degrees -= 360
    while degrees <= 0:
        degrees += 360
    return degrees


def substituted(surf, donor, variable, stretch):
    """{(time step index, field): figure} for every missing time step, in
    double precision; humidity and cloud cover clipped but not yet rounded
    to whole numbers (see written.py)."""
    f = donor.fit
    values = {}
    for t in stretch.missing_steps:
        x = surf.steps[t].stations[donor.station]
        line = f.a + f.b * x[variable.tested]
        if variable.name == "wind":
            calm = x["wind_speed"] == 0
            values[(t, "wind_speed")] = 0.0 if calm else max(0.0, line)
            values[(t, "wind_dir")] = x["wind_dir"] if calm else into_circle(x["wind_dir"] + f.direction_offset)
        elif variable.name == "humidity":
            values[(t, "rel_humidity")] = min(100.0, max(0.0, line))
        elif variable.name == "clouds":
            values[(t, "cloud_cover")] = min(10.0, max(0.0, line))
            values[(t, "cloud_aux")] = x["cloud_aux"]
        else:
            values[(t, variable.tested)] = line
    return values
