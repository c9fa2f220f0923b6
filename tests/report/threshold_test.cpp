// The completeness threshold: what --completeness takes, and whether a
// period meets it, exactly at the boundary too.

#include "report/completeness/threshold.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palbrex::report {
namespace {

// Two tables drive these tests: one gives Threshold::parse a text and expects either no value or
// the text that text() shows for it, the other asks met() of a parsed threshold about a pair of
// counts. An accepted text comes back without needless zeros, so "100.000" shows as "100" and
// "099.9" as "99.9".
TEST(Threshold, TakesPercentsFrom0To100WithUpToSixDecimals) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
      {"90", "90"},
      {"75", "75"},
      {"0", "0"},
      {"100", "100"},
      {"100.000", "100"},
      {"87.5", "87.5"},
      {"87.50", "87.5"},
      {"099.9", "99.9"},
      {"12.345678", "12.345678"},
      {"90.0000000", "90"},  // trailing zeros are not decimals
      {"100.1", std::nullopt},
      {"101", std::nullopt},
      {"-5", std::nullopt},
      {"+90", std::nullopt},
      {"9e1", std::nullopt},
      {"90.", std::nullopt},
      {".5", std::nullopt},
      {"", std::nullopt},
      {"90 ", std::nullopt},
      {"12.3456789", std::nullopt},
      {"1,5", std::nullopt},
      {"0x5A", std::nullopt},
  };
  for (const auto& [text, shown] : rows) {
    std::optional<Threshold> threshold = Threshold::parse(text);
    // A mismatch ends the test here, so below, a threshold with a value means that shown has one
    // to dereference too.
    ASSERT_EQ(threshold.has_value(), shown.has_value()) << "'" << text << "'";
    if (threshold) {
      EXPECT_EQ(threshold->text(), *shown) << "'" << text << "'";
    }
  }
}

TEST(Threshold, MetWhenOneHundredTimesPresentReachesThresholdTimesExpected) {
  struct Row {
    std::string threshold;
    std::int64_t present;
    std::int64_t expected;
    bool met;
  };
  // Equality counts as met: for 7 of 8, 100 x 7 = 700 is just 87.5 x 8, while 87.500001 x 8 =
  // 700.000008 is out of reach.
  const std::vector<Row> rows = {
      {"90", 9, 10, true},
      {"90", 8, 10, false},
      {"90", 1889, 2099, false},  // 89.995...%
      {"75", 6, 8, true},
      {"75", 5, 8, false},
      {"87.5", 7, 8, true},
      {"87.500001", 7, 8, false},
      {"33.333333", 1, 3, true},
      {"33.333334", 1, 3, false},
      {"0", 0, 5, true},
      {"100", 5, 5, true},
      {"100", 4, 5, false},
      // So many absent steps that 100 x present x 10^6 would not fit in 64 bits.
      {"90", 9'000'000'000'000, 10'000'000'000'000, true},
      {"90", 8'999'999'999'999, 10'000'000'000'000, false},
  };
  for (const Row& row : rows) {
    // The parsed value is dereferenced directly, so rows may hold only texts that parse accepts.
    EXPECT_EQ(Threshold::parse(row.threshold)->met(row.present, row.expected), row.met)
        << row.threshold << ": " << row.present << " of " << row.expected;
  }
}

}  // namespace
}  // namespace palbrex::report
