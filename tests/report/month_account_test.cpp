// The period account: time steps, absent steps and present counts by
// calendar period, worked out by hand from the stamps.

#include "report/completeness/month_account.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/figures.hpp"

namespace palbrex::report {
namespace {

struct Expected {
  std::string period;
  std::string first;
  std::string last;
  std::int64_t time_steps;
  std::int64_t absent;
  std::int64_t present;
};

void expect_periods(const PeriodTable& table, const std::vector<Expected>& expected) {
  ASSERT_EQ(table.spans.size(), expected.size());
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const PeriodSpan& span = table.spans[p];
    EXPECT_EQ(period_label(table.length, span.period), expected[p].period);
    EXPECT_EQ(clock_text(span.first), expected[p].first) << expected[p].period;
    EXPECT_EQ(clock_text(span.last), expected[p].last) << expected[p].period;
    EXPECT_EQ(span.time_steps, expected[p].time_steps) << expected[p].period;
    EXPECT_EQ(span.absent, expected[p].absent) << expected[p].period;
    EXPECT_EQ(table.present[0][p], expected[p].present) << expected[p].period;
  }
}

// Each stamp with whether the one series is present.
void feed(MonthAccount& account, const std::vector<std::pair<TimeStamp, bool>>& steps,
          std::optional<std::int64_t> expected_so_far) {
  for (const auto& [stamp, present] : steps) account.add(stamp, expected_so_far)[0] += present ? 0 : 1;
}

TEST(MonthAccount, HourlyAbsentStepsGoToThePeriodOfTheLaterStep) {
  MonthAccount account(false, 1);
  // Hour 24 of 31 December is of 1998; three hours on to 1999 1 3, two
  // hours absent, laid to January.
  feed(account,
       {{{1998, 365, 22, 0}, true},
        {{1998, 365, 23, 0}, false},
        {{1998, 365, 24, 0}, true},
        {{1999, 1, 3, 0}, true},
        {{1999, 1, 4, 0}, false}},
       3600);
  expect_periods(account.periods(PeriodLength::month, 3600),
                 {{"1998-12", "1998-12-31T22:00:00", "1999-01-01T00:00:00", 3, 0, 2},
                  {"1999-01", "1999-01-01T03:00:00", "1999-01-01T04:00:00", 2, 2, 1}});
  expect_periods(account.periods(PeriodLength::year, 3600),
                 {{"1998", "1998-12-31T22:00:00", "1999-01-01T00:00:00", 3, 0, 2},
                  {"1999", "1999-01-01T03:00:00", "1999-01-01T04:00:00", 2, 2, 1}});
}

TEST(MonthAccount, StampsBackInAnEarlierMonthJoinItAndItsEarliestAndLatestAreKept) {
  MonthAccount account(false, 1);
  // 31 January 0:00; 1 February 0:00 (23 absent); back to 31 January 5:00
  // (none); 1 February 1:00 (20 hours on: 19 absent).
  feed(account,
       {{{2010, 31, 0, 0}, true}, {{2010, 32, 0, 0}, true}, {{2010, 31, 5, 0}, false}, {{2010, 32, 1, 0}, true}}, 3600);
  expect_periods(account.periods(PeriodLength::month, 3600),
                 {{"2010-01", "2010-01-31T00:00:00", "2010-01-31T05:00:00", 2, 0, 1},
                  {"2010-02", "2010-02-01T00:00:00", "2010-02-01T01:00:00", 2, 42, 2}});
  // One quarter: the earliest of January, the latest of February.
  expect_periods(account.periods(PeriodLength::quarter, 3600),
                 {{"2010-Q1", "2010-01-31T00:00:00", "2010-02-01T01:00:00", 4, 42, 3}});
}

TEST(MonthAccount, SubHourlyStepsAreJudgedAgainstTheExpectedStepKnownAtTheEnd) {
  MonthAccount account(true, 1);
  // 900 s three times, then 2700 s (two quarters absent), 900 s; a repeat
  // and a step back add none.
  feed(account,
       {{{2010, 90, 23, 900}, true},
        {{2010, 90, 23, 1800}, true},
        {{2010, 90, 23, 2700}, true},
        {{2010, 90, 23, 3600}, true},
        {{2010, 91, 0, 2700}, true},
        {{2010, 91, 0, 3600}, true},
        {{2010, 91, 0, 3600}, true},
        {{2010, 91, 0, 1800}, false}},
       std::nullopt);
  expect_periods(account.periods(PeriodLength::quarter, 900),
                 {{"2010-Q1", "2010-03-31T23:15:00", "2010-04-01T00:00:00", 4, 0, 4},
                  {"2010-Q2", "2010-04-01T00:30:00", "2010-04-01T01:00:00", 4, 2, 3}});
  // Judged against a step of 1800 s, the 2700 s holds no whole absent one.
  EXPECT_EQ(account.periods(PeriodLength::quarter, 1800).spans[1].absent, 0);
  EXPECT_EQ(account.periods(PeriodLength::quarter, std::nullopt).spans[1].absent, 0);
}

TEST(MonthAccount, BeyondItsTalliedLengthsAMonthJudgesANewLengthAtOnce) {
  MonthAccount account(true, 1);
  // Steps of 1000, 1001, ... s: each length new. Those beyond the tally are
  // judged against the expected step so far (500 s: one absent each), the
  // tallied ones against the final one (2000 s: none).
  const std::size_t steps = MonthAccount::tallied_lengths + 6;
  std::int32_t sec = 0;
  for (std::size_t k = 0; k <= steps; ++k) {
    account.add({2010, 5, 0, sec}, 500);
    sec += 1000 + static_cast<std::int32_t>(k);
  }
  PeriodTable table = account.periods(PeriodLength::month, 2000);
  ASSERT_EQ(table.spans.size(), 1U);
  EXPECT_EQ(table.spans[0].time_steps, static_cast<std::int64_t>(steps) + 1);
  EXPECT_EQ(table.spans[0].absent, 6);
}

TEST(AbsentIn, KMinusOneWholeStepsBetweenStampsKStepsApart) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> rows = {{3600, 0},  {7199, 0}, {7200, 1},  {10800, 2},
                                                                   {10799, 1}, {0, 0},    {-3600, 0}, {86400, 23}};
  for (const auto& [seconds, absent] : rows) EXPECT_EQ(absent_in(seconds, 3600), absent) << seconds;
  EXPECT_EQ(absent_in(86400, std::nullopt), 0);
}

}  // namespace
}  // namespace palbrex::report
