// The fill arithmetic: values worked out by hand with single-precision
// rounding at the stored points only.

#include "gapfill/interpolate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "textio/run_end.hpp"

namespace palbrex::gapfill {
namespace {

struct DirectionRow {
  float last;
  float closing;
  std::int32_t gap_count;
  std::vector<float> filled;  // for i = 1 .. gap_count
};

TEST(DirectionRamp, GoesTheShorterWayRoundAndKeepsValuesInZeroTo360) {
  const std::vector<DirectionRow> rows = {
      {350.0F, 20.0F, 3, {360.0F, 10.0F, 20.0F}},    // across north: D -330 becomes 30
      {10.0F, 340.0F, 3, {360.0F, 350.0F, 340.0F}},  // D 330 becomes -30; a computed 0 is 360
      {90.0F, 270.0F, 2, {180.0F, 270.0F}},          // exactly +180 is kept
      {270.0F, 90.0F, 2, {180.0F, 90.0F}},           // exactly -180 is kept
      {180.0F, 180.0F, 4, {180.0F, 180.0F, 180.0F, 180.0F}},
      {355.0F, 365.0F, 2, {360.0F, 5.0F}},  // above 360 after the sum: 360 taken off once
  };
  for (const DirectionRow& row : rows) {
    DirectionRamp ramp = direction_ramp(row.last, row.closing, gap_weight(row.gap_count));
    for (std::int32_t i = 1; i <= row.gap_count; ++i) {
      EXPECT_EQ(ramp.value(i), row.filled[static_cast<std::size_t>(i - 1)])
          << row.last << " to " << row.closing << " over " << row.gap_count << ", step " << i;
    }
  }
}

struct IntegerRow {
  std::int32_t last;
  std::int32_t closing;
  std::int32_t gap_count;
  std::vector<std::int32_t> filled;
};

TEST(IntegerRamp, RoundsHalvesAwayFromZero) {
  const std::vector<IntegerRow> rows = {
      {80, 85, 3, {82, 83, 85}},  // S = 1.6666667: X = 1.67, 3.33, 5
      {80, 81, 2, {81, 81}},      // X = 0.5 rounds up
      {81, 80, 2, {80, 80}},      // X = -0.5 rounds down
      {3, 8, 2, {6, 8}},          // 2.5 gives 3
      {0, -5, 2, {-3, -5}},       // -2.5 gives -3
      {5, 5, 3, {5, 5, 5}},
  };
  for (const IntegerRow& row : rows) {
    IntegerRamp ramp = integer_ramp(row.last, row.closing, gap_weight(row.gap_count));
    for (std::int32_t i = 1; i <= row.gap_count; ++i) {
      EXPECT_EQ(ramp.value(i), row.filled[static_cast<std::size_t>(i - 1)])
          << row.last << " to " << row.closing << " over " << row.gap_count << ", step " << i;
    }
  }
}

TEST(RealRamp, StoresEachValueOnceFromTheDoubleSum) {
  // 275.4 to 276.9 over three: weight 0.33333334, D 1.5, S 0.5.
  RealRamp ramp = real_ramp(275.4F, 276.9F, gap_weight(3));
  EXPECT_EQ(ramp.step, 0.5F);
  EXPECT_EQ(ramp.value(1), 275.9F);
  EXPECT_EQ(ramp.value(2), 276.4F);
  EXPECT_EQ(ramp.value(3), 276.9F);
  EXPECT_EQ(gap_weight(3), 0.33333334F);
}

// A stored value that is not a finite value of its type ends the run with
// status 16 instead of going on as an infinity or a wrapped integer.
TEST(FillFaults, OverflowAtAStoredValueEndsTheRun) {
  auto status_of = [](auto compute) {
    try {
      compute();
    } catch (const textio::RunEnd& end) {
      return end.status();
    }
    return 0;
  };
  constexpr float big = 3.0e38F;
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(status_of([&] { real_ramp(big, -big, gap_weight(2)); }), 16);  // the difference
  EXPECT_EQ(status_of([&] { return real_ramp(big, big, gap_weight(2)).value(3); }), 0);
  EXPECT_EQ(status_of([&] { direction_ramp(big, -big, gap_weight(2)); }), 16);
  EXPECT_EQ(status_of([&] { integer_ramp(least, most, gap_weight(2)); }), 16);  // the integer difference
  EXPECT_EQ(status_of([&] { return integer_ramp(most - 1, most, gap_weight(2)).value(2); }), 0);
}

}  // namespace
}  // namespace palbrex::gapfill
