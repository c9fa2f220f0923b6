// Gap counts of one series, from presence patterns counted by hand.

#include "report/series_stats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace palbrex::report {
namespace {

// '.' present, 'M' missing; time step i has hour i. Fed every time step,
// or, `sparse`, only those missing or inside a gap.
SeriesStats stats_of(const std::string& pattern, bool sparse = false) {
  SeriesStats stats;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    bool present = pattern[i] == '.';
    if (sparse && present && !stats.gap_open()) continue;
    stats.add(present, {1998, 1, static_cast<std::int32_t>(i), 0});
  }
  stats.finish(static_cast<std::int64_t>(pattern.size()));
  return stats;
}

TEST(SeriesStats, CountsGapsTheLongestAndWhereItStarts) {
  struct Row {
    std::string pattern;
    std::int64_t missing, gaps, longest, longest_start;
  };
  const std::vector<Row> rows = {
      {"", 0, 0, 0, -1},
      {"....", 0, 0, 0, -1},
      {"MMMM", 4, 1, 4, 0},                                                // all missing: one gap open at both ends
      {"M..MM...MM", 5, 3, 2, 3},                                          // the first of two longest
      {"..MMM.M.MMMMMMM", 11, 3, 7, 8},                                    // a gap open at the end counts
      {".....MM.......MMMMMMM......MM...................", 11, 3, 7, 14},  // the example's wind
  };
  // Left out, the present time steps outside gaps change nothing.
  for (bool sparse : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.pattern + (sparse ? " fed sparsely" : ""));
      SeriesStats s = stats_of(row.pattern, sparse);
      EXPECT_EQ(s.time_steps(), static_cast<std::int64_t>(row.pattern.size()));
      EXPECT_EQ(s.missing(), row.missing);
      EXPECT_EQ(s.present(), s.time_steps() - row.missing);
      EXPECT_EQ(s.gaps(), row.gaps);
      EXPECT_EQ(s.longest_gap(), row.longest);
      if (row.longest_start < 0) {
        EXPECT_FALSE(s.longest_gap_start());
      } else {
        ASSERT_TRUE(s.longest_gap_start());
        EXPECT_EQ(s.longest_gap_start()->hour, row.longest_start);
      }
    }
  }
}

TEST(SeriesStats, GapLengthsFallInTheirBinsAtEachBoundary) {
  const std::vector<std::pair<std::int64_t, std::size_t>> rows = {
      {1, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {12, 4}, {13, 5}, {24, 5}, {25, 6}, {72, 6}, {73, 7}, {100000, 7},
  };
  for (auto [length, bin] : rows) EXPECT_EQ(gap_bin(length), bin) << length;

  SeriesStats s = stats_of("M.MM.MMMMMM.MMMMMMM." + std::string(73, 'M'));
  EXPECT_EQ(s.gap_bins(), (std::array<std::int64_t, gap_bin_count>{1, 1, 0, 1, 1, 0, 0, 1}));
}

TEST(Tenths, RoundsHalfUpAndGivesNoneForNothing) {
  EXPECT_EQ(tenths(1100, 48), 229);  // 22.916...
  EXPECT_EQ(tenths(100, 3), 333);
  EXPECT_EQ(tenths(200, 3), 667);
  EXPECT_EQ(tenths(100, 16), 63);   // 6.25 exactly: up
  EXPECT_EQ(tenths(100, 2000), 1);  // 0.05 exactly: up
  EXPECT_EQ(tenths(11, 3), 37);
  EXPECT_EQ(tenths(0, 0), 0);
}

}  // namespace
}  // namespace palbrex::report
