"""The stretches of a series and what the linear rules make of each.

A gap is a run of time steps in which the series' tested value is missing;
its stretch is those time steps and the one that closes it, if any.
"""
from dataclasses import dataclass
from typing import Optional

from surfdat_read import is_missing


@dataclass(frozen=True)
class Variable:
    name: str
    tested: str
    owned: tuple
    # The owned fields a linear fill runs between: the ceiling of a cloud
    # fill is taken from the closing time step, whatever it is.
    interpolated: tuple


VARIABLES = {
    v.name: v for v in (
        Variable("wind", "wind_speed", ("wind_speed", "wind_dir"), ("wind_speed", "wind_dir")),
        Variable("temperature", "temperature", ("temperature",), ("temperature",)),
        Variable("humidity", "rel_humidity", ("rel_humidity",), ("rel_humidity",)),
        Variable("clouds", "cloud_cover", ("cloud_cover", "cloud_aux"), ("cloud_cover",)),
        Variable("pressure", "pressure", ("pressure",), ("pressure",)),
    )
}
VARIABLE_NAMES = ("wind", "temperature", "humidity", "clouds", "pressure")


@dataclass(frozen=True)
class Stretch:
    first: int  # index of its first missing time step
    missing: int
    closing: Optional[int]  # index of its closing time step, None at the end of the file

    @property
    def missing_steps(self):
        return range(self.first, self.first + self.missing)

    @property
    def steps(self):
        end = self.first + self.missing + (0 if self.closing is None else 1)
        return range(self.first, end)


def stretches(surf, station, variable):
    """The stretches of the series, in input order; `station` is the
    station's position in the header."""
    found = []
    first = None
    for t, step in enumerate(surf.steps):
        missing = is_missing(step.stations[station][variable.tested])
        if missing and first is None:
            first = t
        elif not missing and first is not None:
            found.append(Stretch(first, t - first, t))
            first = None
    if first is not None:
        found.append(Stretch(first, len(surf.steps) - first, None))
    return found


def linear_reasons(surf, station, variable, stretch, limit):
    """{"filled"} when the linear rules fill the stretch, else every reason
    that applies to leaving it (which one a run names is its own choice)."""
    reasons = set()
    if stretch.first == 0:
        reasons.add("leading")
    if stretch.closing is None:
        reasons.add("open_at_end")
    if stretch.missing + 1 > limit:
        reasons.add("too_long")
    if stretch.first > 0 and stretch.closing is not None:
        ends = (surf.steps[stretch.first - 1].stations[station], surf.steps[stretch.closing].stations[station])
        if any(is_missing(end[f]) for end in ends for f in variable.interpolated):
            reasons.add("end_value_missing")
    return reasons or {"filled"}
