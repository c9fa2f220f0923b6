/*
 * Checks the narrowing of a double to single precision and of a 64-bit integer to 32 bits, through
 * tables of values at and just past each limit. Accepted values are compared with the stored
 * result; refused ones must throw RunEnd with status 16.
 */
#include "textio/arithmetic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "textio/run_end.hpp"

namespace palbrex::textio {
namespace {

constexpr float float_max = std::numeric_limits<float>::max();

TEST(StoreReal, RoundsToNearestSinglePrecision) {
  // 1e-45 lies above half the smallest denormal (about 0.7e-45), so it rounds up to it, while
  // 1e-50 falls to zero.
  const std::vector<std::pair<double, float>> rows = {
      {1.5, 1.5f},
      {0.1, 0.1f},
      {-275.4, -275.4f},
      {1e-50, 0.0f},  // underflow passes silently
      {1e-45, std::numeric_limits<float>::denorm_min()},
      {3.4028234663852886e38, float_max},
      {3.4028235e38, float_max},  // rounds down to the largest real: no overflow
      {-3.4028235e38, -float_max},
  };
  for (const auto& [value, stored] : rows) {
    EXPECT_EQ(store_real(value), stored) << value;
  }
}

TEST(StoreReal, EndsTheRunOnValuesNotFiniteAsSinglePrecision) {
  // 3.4028236e38 is just past the midpoint between float_max and 2^128, about 3.40282357e38, so it
  // rounds to infinity.
  const std::vector<double> rows = {
      1e39,
      -1e39,
      3.4028236e38,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double value : rows) {
    try {
      store_real(value);
      // Reached only when nothing was thrown; the failure is non-fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << value << " was stored";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), 16) << value;
    }
  }
}

TEST(StoreInteger, StoresTheThirtyTwoBitRangeAndEndsTheRunOutsideIt) {
  const std::vector<std::int64_t> good = {0, -1, 2147483647, -2147483648LL};
  for (std::int64_t value : good) EXPECT_EQ(store_integer(value), value);

  // Plain truncation to 32 bits would turn the last two into -1 and 0, which look like valid
  // results.
  const std::vector<std::int64_t> bad = {2147483648LL, -2147483649LL, std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t value : bad) {
    try {
      store_integer(value);
      ADD_FAILURE() << value << " was stored";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), 16) << value;
      EXPECT_EQ(end.diagnostic(), "palbrex: integer overflow") << value;
    }
  }
}

}  // namespace
}  // namespace palbrex::textio
