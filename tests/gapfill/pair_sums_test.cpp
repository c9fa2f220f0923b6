// The sums over the pairs of a calibration window: by hand on small
// windows, and against a plain two-pass reckoning of the same pairs.

#include "gapfill/pair_sums.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using palbrex::gapfill::add_pairs;
using palbrex::gapfill::PairSums;
using palbrex::gapfill::WindowSeries;

constexpr float gone = std::numeric_limits<float>::quiet_NaN();

// A station's window as the rings give it.
struct Series {
  std::vector<float> level;
  std::vector<float> second;
  std::vector<double> sin, cos;

  explicit Series(std::vector<float> levels, std::vector<float> directions = {})
      : level(std::move(levels)), second(std::move(directions)) {
    if (second.empty()) second.assign(level.size(), gone);
    for (float d : second) {
      sin.push_back(std::sin(d * std::numbers::pi / 180.0));
      cos.push_back(std::cos(d * std::numbers::pi / 180.0));
    }
  }
  [[nodiscard]] WindowSeries window() const { return {level.data(), second.data(), sin.data(), cos.data()}; }
};

PairSums sums_over(const Series& x, const Series& y, std::size_t begin, std::size_t count, bool wind) {
  PairSums sums;
  add_pairs(sums, x.window(), y.window(), begin, count, wind);
  return sums;
}

// The deviation sums Sxx, Syy and Sxy of the pairs.
struct Deviations {
  double xx, yy, xy;
};
Deviations deviations(const PairSums& s) {
  const double n = static_cast<double>(s.n);
  return {s.xx - s.x * s.x / n, s.yy - s.y * s.y / n, s.xy - s.x * s.y / n};
}

TEST(PairSums, WorkedByHand) {
  // Blocks of donor 280 280 290 290 against 280 282 300 302: per block
  // Sxx 100, Syy 404, Sxy 200, also from slot 1 on (a block turned round).
  // Holes are no pairs.
  struct Row {
    std::vector<float> x, y;
    std::size_t begin, count;
    std::int64_t n;
    double xx, yy, xy;
  };
  const std::vector<float> xs = {280, 280, 290, 290, 280, 280, 290, 290};
  const std::vector<float> ys = {280, 282, 300, 302, 280, 282, 300, 302};
  const Row rows[] = {
      {xs, ys, 0, 8, 8, 200, 808, 400},
      {xs, ys, 0, 4, 4, 100, 404, 200},
      {xs, ys, 1, 4, 4, 100, 404, 200},
      // Pairs at slots 2 (290, 3) and 4 (300, 5), one past the lanes.
      {{gone, 280, 290, gone, 300}, {1, gone, 3, 4, 5}, 0, 5, 2, 50, 2, 10},
      {{gone, gone}, {1, 2}, 0, 2, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    PairSums sums = sums_over(Series(row.x), Series(row.y), row.begin, row.count, false);
    EXPECT_EQ(sums.n, row.n);
    if (row.n == 0) continue;
    Deviations d = deviations(sums);
    EXPECT_DOUBLE_EQ(d.xx, row.xx);
    EXPECT_DOUBLE_EQ(d.yy, row.yy);
    EXPECT_DOUBLE_EQ(d.xy, row.xy);
  }
}

TEST(PairSums, WindNeedsSpeedsAboveZeroAndBothDirections) {
  // Only slot 0 is a pair: at 1 the donor is calm, at 2 the station's speed
  // is missing, at 3 the donor's direction. Its difference, 10 - 350, is 20
  // degrees round the circle.
  Series x({2, 0, 2, 2}, {350, 10, 350, gone});
  Series y({3, 3, gone, 3}, {10, 20, 20, 20});
  PairSums sums = sums_over(x, y, 0, 4, true);
  EXPECT_EQ(sums.n, 1);
  EXPECT_NEAR(sums.sin, std::sin(20 * std::numbers::pi / 180), 1e-12);
  EXPECT_NEAR(sums.cos, std::cos(20 * std::numbers::pi / 180), 1e-12);
  EXPECT_EQ(sums_over(x, y, 1, 3, true).n, 0);
}

// Against the sums of the same pairs taken one by one, means first, on
// random windows with holes and calms, every start and length up to 40.
TEST(PairSums, AgreeWithATwoPassReckoning) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(0, 30), angle(0, 360);
  std::bernoulli_distribution hole(0.2), calm(0.1);
  auto draw = [&](std::size_t n) {
    std::vector<float> levels, directions;
    for (std::size_t k = 0; k < n; ++k) {
      levels.push_back(hole(random) ? gone : calm(random) ? 0.0F : value(random));
      directions.push_back(hole(random) ? gone : angle(random));
    }
    return Series(levels, directions);
  };
  const Series x = draw(48), y = draw(48);
  for (bool wind : {false, true}) {
    for (std::size_t begin = 0; begin < 8; ++begin) {
      for (std::size_t count = 0; count <= 40; ++count) {
        std::vector<std::size_t> pairs;
        for (std::size_t k = begin; k < begin + count; ++k) {
          bool there = !std::isnan(x.level[k]) && !std::isnan(y.level[k]);
          if (wind) there = x.level[k] > 0 && y.level[k] > 0 && !std::isnan(x.second[k]) && !std::isnan(y.second[k]);
          if (there) pairs.push_back(k);
        }
        PairSums sums = sums_over(x, y, begin, count, wind);
        ASSERT_EQ(sums.n, static_cast<std::int64_t>(pairs.size())) << begin << " " << count;
        if (pairs.empty()) continue;
        double mean_x = 0, mean_y = 0, sin = 0, cos = 0;
        for (std::size_t k : pairs) {
          mean_x += x.level[k];
          mean_y += y.level[k];
          double difference = (static_cast<double>(y.second[k]) - x.second[k]) * std::numbers::pi / 180;
          sin += std::sin(difference);
          cos += std::cos(difference);
        }
        mean_x /= static_cast<double>(pairs.size());
        mean_y /= static_cast<double>(pairs.size());
        Deviations want{0, 0, 0};
        for (std::size_t k : pairs) {
          want.xx += (x.level[k] - mean_x) * (x.level[k] - mean_x);
          want.yy += (y.level[k] - mean_y) * (y.level[k] - mean_y);
          want.xy += (x.level[k] - mean_x) * (y.level[k] - mean_y);
        }
        Deviations got = deviations(sums);
        EXPECT_NEAR(got.xx, want.xx, 1e-9 * (1 + want.xx));
        EXPECT_NEAR(got.yy, want.yy, 1e-9 * (1 + want.yy));
        EXPECT_NEAR(got.xy, want.xy, 1e-9 * (1 + std::abs(want.xy)));
        if (wind) {
          EXPECT_NEAR(sums.sin, sin, 1e-9);
          EXPECT_NEAR(sums.cos, cos, 1e-9);
        }
        EXPECT_DOUBLE_EQ(sums.x0, x.level[pairs[0]]);
      }
    }
  }
}

}  // namespace
