// The page's colour scale: its stops at their percents, and between two
// stops the straight line, worked out by hand.

#include "report/html/colour_scale.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace palbrex::report {
namespace {

TEST(ScaleColour, StopsAtTheirPercentsAndStraightLinesBetween) {
  const std::vector<std::pair<std::int64_t, std::string>> rows = {
      {0, "#440154"},     // none present: the darkest
      {1000, "#fde725"},  // all: the lightest
      // 50 %: half way from the fifth stop (#26828e, at 44.4 %) to the sixth
      // (#1f9e89, at 55.6 %): (38 + 31) / 2 = 34.5 up to 35, (130 + 158) / 2
      // = 144, (142 + 137) / 2 = 139.5 up to 140.
      {500, "#23908c"},
      // 90 %: one tenth of the way from the ninth stop (#b5de2b, at 88.9 %)
      // to the last: 181 + 7.2, 222 + 0.9, 43 - 0.6.
      {900, "#bcdf2a"},
      {-5, "#440154"},  // outside 0-100 %: the nearest end
      {1200, "#fde725"},
  };
  for (const auto& [tenths, colour] : rows) EXPECT_EQ(scale_colour(tenths), colour) << tenths;
}

}  // namespace
}  // namespace palbrex::report
