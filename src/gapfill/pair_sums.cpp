/*
 * Accumulates the pair sums of two series over a run of slots. A first pair is sought when the
 * sums hold none, and its levels become the base that every deviation is taken from. The run then
 * goes through two lanes at a time into sums local to the call, which are folded into the
 * caller's, and a slot left over is added singly. The lane path and the single path must apply the
 * same pair test and the same arithmetic, so a change to one belongs in the other too.
 */
#include "gapfill/pair_sums.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palbrex::gapfill {

namespace {

// Two slots side by side, in the compiler's vectors: an SSE2 register on
// x86-64, a pair of doubles where there is no vector unit.
constexpr std::size_t lanes = 2;
using Doubles = double __attribute__((vector_size(lanes * sizeof(double))));
using Floats = float __attribute__((vector_size(lanes * sizeof(float))));

// For wind, a NaN level needs no test of its own, since NaN > 0 is false. The masks in add_lanes
// make the same choice.
template <bool wind>
bool is_pair(const WindowSeries& x, const WindowSeries& y, std::size_t k) {
  if constexpr (wind) {
    return x.level[k] > 0 && y.level[k] > 0 && !std::isnan(x.second[k]) && !std::isnan(y.second[k]);
  } else {
    return !std::isnan(x.level[k]) && !std::isnan(y.level[k]);
  }
}

Doubles load(const float* from) {
  Floats read;
  // The copy lets a read start at any slot, as a pair of lanes need not begin on a vector
  // boundary.
  std::memcpy(&read, from, sizeof read);
  return __builtin_convertvector(read, Doubles);
}

Doubles load(const double* from) {
  Doubles read;
  std::memcpy(&read, from, sizeof read);
  return read;
}

// Masks: all bits set in a lane that holds, none in one that does not.
#if defined(__SSE2__)
Doubles both_there(Doubles a, Doubles b) { return _mm_cmpord_pd(a, b); }
Doubles both_above(Doubles a, Doubles b, Doubles floor) {
  return _mm_and_pd(_mm_cmpgt_pd(a, floor), _mm_cmpgt_pd(b, floor));
}
Doubles both(Doubles a, Doubles b) { return _mm_and_pd(a, b); }
// The values in the lanes of the mask, 0 in the others.
Doubles kept(Doubles values, Doubles mask) { return _mm_and_pd(values, mask); }
std::int64_t lanes_set(Doubles mask) {
  const int bits = _mm_movemask_pd(mask);
  // Bit 0 is the first lane and bit 1 the second: a mask of 3 gives 1 + 1 = 2 pairs.
  return (bits & 1) + (bits >> 1);
}
#else
Doubles mask_of(bool first, bool second) {
  const double all = std::bit_cast<double>(~std::uint64_t{0});
  return Doubles{first ? all : 0.0, second ? all : 0.0};
}
// Looks at the bits, because a lane with all bits set reads as NaN and cannot be compared as a
// number.
bool set(double lane) { return std::bit_cast<std::uint64_t>(lane) != 0; }
Doubles both_there(Doubles a, Doubles b) {
  return mask_of(!std::isnan(a[0]) && !std::isnan(b[0]), !std::isnan(a[1]) && !std::isnan(b[1]));
}
Doubles both_above(Doubles a, Doubles b, Doubles floor) {
  return mask_of(a[0] > floor[0] && b[0] > floor[0], a[1] > floor[1] && b[1] > floor[1]);
}
Doubles both(Doubles a, Doubles b) { return mask_of(set(a[0]) && set(b[0]), set(a[1]) && set(b[1])); }
Doubles kept(Doubles values, Doubles mask) { return Doubles{set(mask[0]) ? values[0] : 0.0, set(mask[1]) ? values[1] : 0.0}; }
std::int64_t lanes_set(Doubles mask) { return (set(mask[0]) ? 1 : 0) + (set(mask[1]) ? 1 : 0); }
#endif

// The deviations of a pair, or of a lane of pairs, and the sine and cosine
// of the difference of the two directions (w station, u donor), added to
// the sums of the pairs or of the lanes.
template <class Sums, class Value>
void accumulate(Sums& sums, Value dx, Value dy) {
  sums.x += dx;
  sums.y += dy;
  sums.xx += dx * dx;
  sums.yy += dy * dy;
  sums.xy += dx * dy;
}
// Works without the angles themselves, so north is no special case: station 10 and donor 350
// degrees give the sine of 20.
template <class Value>
Value sin_of_difference(Value w_sin, Value w_cos, Value u_sin, Value u_cos) {
  return w_sin * u_cos - w_cos * u_sin;
}
template <class Value>
Value cos_of_difference(Value w_sin, Value w_cos, Value u_sin, Value u_cos) {
  return w_cos * u_cos + w_sin * u_sin;
}

// Each lane's own sums.
struct LaneSums {
  std::int64_t n = 0;
  Doubles x{}, y{}, xx{}, yy{}, xy{}, sin{}, cos{};
};

template <bool wind>
void add_lanes(LaneSums& sums, const PairSums& base, const WindowSeries& xs, const WindowSeries& ys, std::size_t k) {
  const Doubles x = load(xs.level + k), y = load(ys.level + k);
  Doubles pair;
  if constexpr (wind) {
    pair = both(both_above(x, y, Doubles{}), both_there(load(xs.second + k), load(ys.second + k)));
  } else {
    pair = both_there(x, y);
  }
  // The mask comes after the subtraction: a missing level makes the difference NaN, and clearing
  // it to 0 keeps it out of all five sums.
  const Doubles dx = kept(x - base.x0, pair), dy = kept(y - base.y0, pair);
  sums.n += lanes_set(pair);
  accumulate(sums, dx, dy);
  if constexpr (wind) {
    const Doubles u_sin = load(xs.sin + k), u_cos = load(xs.cos + k);
    const Doubles w_sin = load(ys.sin + k), w_cos = load(ys.cos + k);
    sums.sin += kept(sin_of_difference(w_sin, w_cos, u_sin, u_cos), pair);
    sums.cos += kept(cos_of_difference(w_sin, w_cos, u_sin, u_cos), pair);
  }
}

template <bool wind>
void add_one(PairSums& sums, const WindowSeries& xs, const WindowSeries& ys, std::size_t k) {
  if (!is_pair<wind>(xs, ys, k)) return;
  ++sums.n;
  accumulate(sums, xs.level[k] - sums.x0, ys.level[k] - sums.y0);
  if constexpr (wind) {
    sums.sin += sin_of_difference(ys.sin[k], ys.cos[k], xs.sin[k], xs.cos[k]);
    sums.cos += cos_of_difference(ys.sin[k], ys.cos[k], xs.sin[k], xs.cos[k]);
  }
}

double total(Doubles lane) { return lane[0] + lane[1]; }

template <bool wind>
void add_all(PairSums& sums, const WindowSeries& x, const WindowSeries& y, std::size_t begin, std::size_t count) {
  const std::size_t end = begin + count;
  // Later calls keep the base already set, as sums taken from different bases could not be added
  // together.
  if (sums.n == 0) {
    std::size_t first = begin;
    while (first < end && !is_pair<wind>(x, y, first)) ++first;
    // Nothing has been changed yet, so the next call looks for the first pair again.
    if (first == end) return;
    sums.x0 = x.level[first];
    sums.y0 = y.level[first];
  }
  LaneSums lane;
  std::size_t k = begin;
  // From begin 3 with count 5, end is 8: the lanes take slots 3-4 and 5-6, and slot 7 is left for
  // add_one.
  for (; k + lanes <= end; k += lanes) add_lanes<wind>(lane, sums, x, y, k);
  sums.n += lane.n;
  sums.x += total(lane.x);
  sums.y += total(lane.y);
  sums.xx += total(lane.xx);
  sums.yy += total(lane.yy);
  sums.xy += total(lane.xy);
  sums.sin += total(lane.sin);
  sums.cos += total(lane.cos);
  for (; k < end; ++k) add_one<wind>(sums, x, y, k);
}

}  // namespace

void add_pairs(PairSums& sums, const WindowSeries& x, const WindowSeries& y, std::size_t begin, std::size_t count,
               bool wind) {
  // The choice is made once here, so the loops carry no run-time test for wind.
  wind ? add_all<true>(sums, x, y, begin, count) : add_all<false>(sums, x, y, begin, count);
}

}  // namespace palbrex::gapfill
