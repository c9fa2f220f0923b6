#pragma once

#include <cstddef>
#include <cstdint>

#include "gapfill/calibration_rings.hpp"

namespace palbrex::gapfill {

// The sums over the pairs of a window (the time steps with the value there
// at both the donor x and the station y; for wind, speeds above 0 and
// directions there at both) that the least-squares line, the correlation
// and the mean direction difference are made of.
//
// Each value is taken from the first pair's, so that nearly equal values
// lose no precision and equal ones give sums of exactly 0.
struct PairSums {
  std::int64_t n = 0;
  double x0 = 0, y0 = 0;  // the first pair's values
  double x = 0, y = 0, xx = 0, yy = 0, xy = 0;
  double sin = 0, cos = 0;  // of the direction differences, station minus donor
};

// Adds the pairs among slots begin..begin+count-1 to `sums`; the first pair
// added to sums of none gives x0 and y0. The sums are taken two slots at a time, side by side, then
// added together in a fixed order: the same slots give the same sums, with
// a vector unit or without.
void add_pairs(PairSums& sums, const WindowSeries& x, const WindowSeries& y, std::size_t begin, std::size_t count,
               bool wind);

}  // namespace palbrex::gapfill
