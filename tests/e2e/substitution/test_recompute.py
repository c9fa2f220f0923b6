"""The checker on a small network worked out by hand; it needs no program.
Run with `python3 -m unittest` in this folder.

Three stations, 80 hourly time steps (t = 0..79). Station 200 gives:
wind speed 2 + t%5, direction 100 + 10(t%7), ceiling 50, cover t%5,
temperature 130 + t%10, humidity 40 + 4(t%10). Station 100, the target, is
an exact line of it: speed 1 + 0.5x, direction x + 20, cover 2x,
temperature 2x + 1, humidity x/4 + 20, ceiling 30; so over any calibration
pairs a and b are those, r = 1 and the direction offset 20. Station 300
follows 200 with an alternating error (+-0.5 for speed and temperature, +-5
degrees, +-1 humidity, cover + t%2): its r is below 1, so 200 wins wherever
both qualify. Pressure is 1000 throughout and not checked.

The run: -s 100 -t wind,temperature,humidity,clouds -l 2 --substitute=6,
r at least 0.8, a window of 720 time steps.
"""
import csv
import os
import tempfile
import unittest

import donors
import written
from recompute import check
from run_options import RunOptions
from stretches import VARIABLES, stretches
from surfdat_read import INTEGER_FIELDS, read_surfdat

STEPS = 80
IDS = (100, 200, 300)
ORDER = ("wind_speed", "wind_dir", "cloud_aux", "cloud_cover", "temperature", "rel_humidity", "pressure", "code")
M = 9999


def base(station, t):
    sign = 1 if t % 2 == 0 else -1
    x = {"wind_speed": 2 + t % 5, "wind_dir": 100 + 10 * (t % 7), "cloud_aux": 50, "cloud_cover": t % 5,
         "temperature": 130 + t % 10, "rel_humidity": 40 + 4 * (t % 10), "pressure": 1000, "code": 0}
    if station == 100:
        return {"wind_speed": 1 + 0.5 * x["wind_speed"], "wind_dir": x["wind_dir"] + 20, "cloud_aux": 30,
                "cloud_cover": 2 * x["cloud_cover"], "temperature": 2 * x["temperature"] + 1,
                "rel_humidity": x["rel_humidity"] // 4 + 20, "pressure": 1000, "code": 0}
    if station == 300:
        return {"wind_speed": x["wind_speed"] + 0.5 * sign, "wind_dir": x["wind_dir"] + 5 * sign, "cloud_aux": 70,
                "cloud_cover": x["cloud_cover"] + t % 2, "temperature": x["temperature"] + 0.5 * sign,
                "rel_humidity": x["rel_humidity"] + sign, "pressure": 1000, "code": 0}
    return x


# (station, t, field): value, over the lines above.
SET = {}
for t in (0, 60, 61, 62, 64, 65, *range(67, 74), 78, 79):
    SET[(100, t, "temperature")] = M
for t in (50, 51, 52):
    SET[(100, t, "wind_speed")] = SET[(100, t, "wind_dir")] = M
SET[(100, 55, "rel_humidity")] = SET[(100, 56, "rel_humidity")] = M
for t in (58, 70, 71):
    SET[(100, t, "cloud_cover")] = M
SET.update({(200, 65, "temperature"): M, (300, 64, "temperature"): M, (300, 51, "wind_speed"): M,
            (200, 50, "wind_speed"): 4, (200, 50, "wind_dir"): 340, (200, 51, "wind_speed"): 0,
            (200, 51, "wind_dir"): 250, (200, 52, "wind_speed"): 6, (200, 52, "wind_dir"): 100,
            (200, 55, "rel_humidity"): 43, (200, 56, "rel_humidity"): 97,
            (200, 70, "cloud_cover"): 6, (200, 70, "cloud_aux"): 120,
            (200, 71, "cloud_cover"): 3, (200, 71, "cloud_aux"): 25})

# The stretches of station 100: (variable, missing steps, closing step,
# reason, donor).
STRETCHES = [
    ("temperature", [0], 1, "leading", ""),
    ("temperature", [60, 61, 62], 63, "substituted", "200"),
    # 200 is missing at 65 and 300 at 64.
    ("temperature", [64, 65], 66, "no_donor", ""),
    ("temperature", list(range(67, 74)), 74, "too_long", ""),
    ("temperature", [78, 79], None, "substituted", "200"),
    ("wind", [50, 51, 52], 53, "substituted", "200"),
    ("humidity", [55, 56], 57, "substituted", "200"),
    # One missing step, two with the closing one: within the limit of 2.
    ("clouds", [58], 59, "filled", ""),
    ("clouds", [70, 71], 72, "substituted", "200"),
]

# New values, worked out from the lines above. Temperature 2x + 1: x = 130,
# 131, 132 at 60-62, 138 and 139 at 78, 79. Wind 1 + 0.5 x and direction
# + 20: at 50 speed 4, 340 + 20 = 360 (north); at 51 a calm of 200, so
# speed 0 and 200's direction as read; at 52 speed 6, 100 + 20. Humidity
# x/4 + 20: 43 gives 30.75, written 31; 97 gives 44.25, 44. Cover 2x: 6
# gives 12, clipped to 10, with 200's ceiling 120; 3 gives 6, ceiling 25.
# The linear fill at 58 runs from 4 (t = 57) to 8 (t = 59): 6, with the
# closing ceiling 30.
NEW = {(60, "temperature"): "261.000", (61, "temperature"): "263.000", (62, "temperature"): "265.000",
       (78, "temperature"): "277.000", (79, "temperature"): "279.000",
       (50, "wind_speed"): "3.000", (50, "wind_dir"): "360.000", (51, "wind_speed"): "0.000",
       (51, "wind_dir"): "250.000", (52, "wind_speed"): "4.000", (52, "wind_dir"): "120.000",
       (55, "rel_humidity"): "31", (56, "rel_humidity"): "44",
       (58, "cloud_cover"): "6", (58, "cloud_aux"): "30",
       (70, "cloud_cover"): "10", (70, "cloud_aux"): "120", (71, "cloud_cover"): "6", (71, "cloud_aux"): "25"}


def value(station, t, field):
    return SET.get((station, t, field), base(station, t)[field])


def text(field, v):
    return "%d" % v if field in INTEGER_FIELDS else "%.3f" % v


def surfdat(new=None):
    """The input, or with new: {(t, field): text} of station 100 the output."""
    lines = ["%-16s%-16s%s" % ("SURF.DAT", "2.0", "Hand-worked network"), "   1", "Checker self-test", "NONE",
             "  2020   1   0  2020   4   7    0   3", "  100  200  300"]
    for t in range(STEPS):
        lines.append("%4d%4d%4d" % (2020, 1 + t // 24, t % 24))
        for sid in IDS:
            texts = [text(f, value(sid, t, f)) for f in ORDER]
            if sid == 100 and new:
                texts = [new.get((t, f), x) for f, x in zip(ORDER, texts)]
            lines.append(" " + " ".join(texts))
    return "\r\n".join(lines) + "\r\n"


def log_rows():
    rows = []
    for name, missing, closing, reason, donor in STRETCHES:
        for t in missing + ([closing] if closing is not None else []):
            for f in VARIABLES[name].owned:
                old = text(f, value(100, t, f))
                new = NEW.get((t, f), old) if t != closing else old
                rows.append({"station": "100", "variable": name, "year": "2020", "jday": str(1 + t // 24),
                             "hour": str(t % 24), "second": "", "field": f, "old": old, "new": new,
                             "filled": "yes" if reason in ("filled", "substituted") else "no",
                             "time": "2020-01-%02dT%02d:00:00" % (1 + t // 24, t % 24),
                             "role": "closing" if t == closing else "missing", "reason": reason, "donor": donor})
    return rows


OPTIONS = RunOptions([100], ["wind", "temperature", "humidity", "clouds"], {v: 2 for v in VARIABLES},
                     {v: 6 for v in VARIABLES}, 0.8, 720, None)


class Files:
    """The input, a change log and an output in a folder of their own."""

    def __init__(self, folder, rows, new):
        self.input = os.path.join(folder, "in.dat")
        self.log = os.path.join(folder, "log.csv")
        self.output = os.path.join(folder, "out.dat")
        with open(self.input, "w", newline="") as fh:
            fh.write(surfdat())
        with open(self.output, "w", newline="") as fh:
            fh.write(surfdat(new))
        with open(self.log, "w", newline="") as fh:
            out = csv.DictWriter(fh, fieldnames=list(rows[0]), lineterminator="\n")
            out.writeheader()
            out.writerows(rows)


class WithFiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def problems(self, rows, new):
        files = Files(self.folder.name, rows, new)
        return check(files.input, files.log, OPTIONS, files.output)


class WorkedFigures(WithFiles):
    def candidates(self, name, first):
        surf = read_surfdat(Files(self.folder.name, log_rows(), NEW).input)
        variable = VARIABLES[name]
        stretch = next(s for s in stretches(surf, 0, variable) if s.first == first)
        return donors.candidates(surf, 0, {0, 1, 2}, variable, stretch, 720)

    def test_an_exact_line_gives_its_a_b_and_r_1(self):
        # Temperature from t = 60: pairs at 1..59 (t = 0 is missing).
        exact, noisy = self.candidates("temperature", 60)
        self.assertEqual(exact.fit.pairs, 59)
        self.assertAlmostEqual(exact.fit.a, 1.0, places=9)
        self.assertAlmostEqual(exact.fit.b, 2.0, places=12)
        self.assertAlmostEqual(exact.fit.r, 1.0, places=12)
        self.assertTrue(0.8 < noisy.fit.r < 0.999)

    def test_wind_offset_is_the_mean_difference_of_directions(self):
        # Wind from t = 50: pairs at 0..49; 300 is missing at 51.
        exact, missing = self.candidates("wind", 50)
        self.assertEqual((exact.fit.pairs, exact.present, missing.present), (50, True, False))
        self.assertAlmostEqual(exact.fit.a, 1.0, places=9)
        self.assertAlmostEqual(exact.fit.b, 0.5, places=12)
        self.assertAlmostEqual(exact.fit.direction_offset, 20.0, places=9)

    def test_circular_mean_goes_through_north(self):
        # Differences of 350 and 10 degrees average to 0, not 180.
        fit = donors.fit([1, 2], [1, 2], [100, 100], [90, 110 + 360])
        self.assertAlmostEqual(fit.direction_offset, 0.0, places=9)
        fit = donors.fit([1, 2], [1, 2], [10, 20], [350, 10])
        self.assertAlmostEqual(fit.direction_offset, -15.0, places=9)

    def test_into_circle(self):
        for degrees, expected in ((360, 360), (0, 360), (-10, 350), (370, 10), (720.5, 0.5)):
            self.assertEqual(donors.into_circle(degrees), expected)


class WrittenPrecision(unittest.TestCase):
    def test_reals(self):
        cases = [("261.000", 261.0, True), ("261.001", 261.0, False), ("260.999", 261.0, False),
                 # 1.0005 is stored just below the half: either way.
                 ("1.000", 1.0005, True), ("1.001", 1.0005, True), ("1.001", 1.0004, False),
                 ("0.000", 359.99999, False), ("360.000", 0.00001, False)]
        for shown, figure, agrees in cases:
            self.assertEqual(written.real_agrees(shown, figure), agrees, (shown, figure))

    def test_directions_agree_round_the_circle(self):
        self.assertTrue(written.real_agrees("0.000", 359.99999, circular=True))
        self.assertFalse(written.real_agrees("359.000", 0.5, circular=True))

    def test_whole_numbers_half_away_and_either_way_at_a_computed_half(self):
        for figure, expected in ((30.75, {31}), (30.25, {30}), (30.5000001, {31}), (30.5, {30, 31}),
                                 (30.5 - 1e-12, {30, 31}), (0.0, {0}), (10.0, {10})):
            self.assertEqual(written.whole_numbers(figure), expected, figure)


def at(row, t):
    return row["jday"] == str(1 + t // 24) and row["hour"] == str(t % 24)


def changed(rows, t, field, **values):
    for row in rows:
        if at(row, t) and row["field"] == field:
            row.update(values)
    return rows


def stretch_changed(rows, name, first, **values):
    """Every row of the stretch of `name` whose first missing step is t = first."""
    _, missing, closing, _, _ = next(s for s in STRETCHES if s[0] == name and s[1][0] == first)
    steps = missing + ([closing] if closing is not None else [])
    for row in rows:
        if row["variable"] == name and any(at(row, t) for t in steps):
            row.update(values)
    return rows


class TheChecker(WithFiles):
    def test_the_hand_worked_run_holds(self):
        problems, tally = self.problems(log_rows(), NEW)
        self.assertEqual(problems, [])
        self.assertEqual(tally, {"leading": 1, "substituted": 5, "no_donor": 1, "too_long": 1, "filled": 1,
                                 "values substituted": 12})

    def test_faults_are_found(self):
        # (fault, rows, new values of the output, words of the problem)
        faults = [
            ("a value off by a unit", changed(log_rows(), 61, "temperature", new="263.001"),
             {**NEW, (61, "temperature"): "263.001"}, "expected 263.0"),
            ("the worse donor", stretch_changed(log_rows(), "temperature", 60, donor="300"), NEW,
             "donor 300, expected 200"),
            ("a stretch with no donor substituted",
             stretch_changed(log_rows(), "temperature", 64, reason="substituted", donor="200", filled="yes"), NEW,
             "reason substituted, expected no_donor"),
            ("a linear fill given to a donor",
             stretch_changed(log_rows(), "clouds", 58, reason="substituted", donor="200"), NEW,
             "reason substituted, expected filled"),
            ("a calm given a + b x", changed(log_rows(), 51, "wind_speed", new="1.000"),
             {**NEW, (51, "wind_speed"): "1.000"}, "wind_speed 1.000"),
            ("a direction without its offset", changed(log_rows(), 52, "wind_dir", new="100.000"),
             {**NEW, (52, "wind_dir"): "100.000"}, "wind_dir 100.000"),
            ("humidity cut, not rounded", changed(log_rows(), 55, "rel_humidity", new="30"),
             {**NEW, (55, "rel_humidity"): "30"}, "rel_humidity 30"),
            ("the target's ceiling kept", changed(log_rows(), 70, "cloud_aux", new="30"),
             {**NEW, (70, "cloud_aux"): "30"}, "cloud_aux 30"),
            ("the closing value changed", changed(log_rows(), 63, "temperature", new="266.000"),
             NEW, "the value read 267.0 is kept"),
            ("a row left out", [r for r in log_rows() if not (at(r, 61) and r["variable"] == "temperature")],
             NEW, "no row for temperature"),
            ("an observed value changed in the output", log_rows(), {**NEW, (10, "temperature"): "261.500"},
             "read 261.0"),
            ("a substituted value not in the output", log_rows(), {**NEW, (62, "temperature"): "9999.000"},
             "the log says 265.000"),
        ]
        for fault, rows, new, words in faults:
            with self.subTest(fault):
                problems, _ = self.problems(rows, new)
                self.assertTrue(any(words in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
