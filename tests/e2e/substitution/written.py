"""Whether a value as the program writes it agrees with a figure worked out
in double precision.

Reals are stored as 32-bit floats and written with three decimals (F8.3),
rounded half to even on the stored value. A written real agrees when it lies
within half a unit of the last digit of the figure, widened by two steps of
a 32-bit float there: a figure within float rounding of a half may be
written either way, any other only one way. Whole numbers (humidity, cloud
cover) are rounded half away from zero; one that lies within EPSILON of a
half may be written either way.
"""
import math
from decimal import Decimal

from surfdat_read import single

HALF_UNIT = 0.0005
EPSILON = 1e-9


def float_step(value):
    """The distance between neighbouring 32-bit floats around `value`."""
    magnitude = abs(single(value))
    if magnitude == 0:
        return 2.0 ** -149
    return 2.0 ** (math.frexp(magnitude)[1] - 24)


def real_agrees(text, figure, circular=False):
    difference = float(Decimal(text)) - figure
    if circular:
        difference = (difference + 180) % 360 - 180
    return abs(difference) <= HALF_UNIT + 2 * float_step(figure)


def whole_numbers(figure):
    """The whole numbers a figure may be written as."""
    nearest = math.floor(figure + 0.5) if figure >= 0 else math.ceil(figure - 0.5)
    fraction = figure - math.floor(figure)
    if abs(fraction - 0.5) <= EPSILON * max(1.0, abs(figure)):
        return {math.floor(figure), math.floor(figure) + 1}
    return {nearest}


def integer_agrees(text, figure):
    return int(text) in whole_numbers(figure)
