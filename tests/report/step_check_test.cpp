// The time-stamp check: steps worked out by hand from the calendar.

#include "report/step_check.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace palbrex::report {
namespace {

TimeStamp hourly(std::int32_t year, std::int32_t jday, std::int32_t hour) { return {year, jday, hour, 0}; }

// Positions count time steps from 1, so the second step of a file, the first that has a
// predecessor, is position 2.
std::vector<std::int64_t> listed_positions(const StepFindings& f) {
  std::vector<std::int64_t> positions;
  for (const OutOfStep& s : f.listed) positions.push_back(s.position);
  return positions;
}

TEST(SecondsOf, OneHourApartOverDayAndYearEnds) {
  const std::vector<std::pair<TimeStamp, TimeStamp>> rows = {
      {hourly(1999, 365, 23), hourly(1999, 365, 24)},  // hour 24 is hour 0 of the next day
      {hourly(1999, 365, 24), hourly(2000, 1, 1)},
      {hourly(2000, 366, 23), hourly(2001, 1, 0)},  // 2000 is a leap year
      {hourly(1900, 365, 23), hourly(1901, 1, 0)},  // 1900 is not
      {hourly(2100, 365, 23), hourly(2101, 1, 0)},
      {hourly(-1, 365, 23), hourly(0, 1, 0)},
      {{2010, 5, 13, 3600}, {2010, 5, 13, 7200}},  // seconds count on from the hour
  };
  for (const auto& [a, b] : rows) {
    // Differences are compared and not absolute values, so the test does not depend on where
    // seconds_of starts counting.
    EXPECT_EQ(seconds_of(b) - seconds_of(a), 3600) << a.year << " " << a.jday << " " << a.hour;
  }
  // Measured from the first day of one year to that of the next, the leap day falls in the
  // difference that starts in 2000, not in the one that ends there.
  EXPECT_EQ(seconds_of(hourly(2001, 1, 0)) - seconds_of(hourly(2000, 1, 0)), 366 * 86400);
  EXPECT_EQ(seconds_of(hourly(2000, 1, 0)) - seconds_of(hourly(1999, 1, 0)), 365 * 86400);
}

TEST(StepCheck, HourlyRepeatsBackStepsAndSkipsAreOutOfStep) {
  StepCheck check(false);
  // 0, 1, 1 (repeat), 0 (back), 3 (skips 2), 4
  for (std::int32_t hour : {0, 1, 1, 0, 3, 4}) check.add(hourly(1998, 1, hour));
  StepFindings f = check.findings();
  EXPECT_EQ(f.out_of_step, 3);
  // Each stamp is compared with the one just before it, even if that one was itself out of step.
  // Hour 3 is thus measured from the 0 at position 4, giving 10800, and hour 4 after it is in step
  // again.
  EXPECT_EQ(listed_positions(f), (std::vector<std::int64_t>{3, 4, 5}));
  EXPECT_EQ(f.listed[0].step, 0);
  EXPECT_EQ(f.listed[1].step, -3600);
  EXPECT_EQ(f.listed[2].step, 10800);
  EXPECT_EQ(f.listed[2].previous.hour, 0);
  EXPECT_EQ(f.listed[2].stamp.hour, 3);
}

TEST(StepCheck, SubHourlyExpectsTheMostFrequentStepAndListsTheFirstFiveInFileOrder) {
  StepCheck check(true);
  // Quarter hours, seconds counted within hour 13 of day 5.
  std::vector<std::int32_t> seconds = {900, 1800, 2700, 3600, 5400, 6300, 6300, 7200, 8100, 9000, 9900, 9000, 9900};
  // steps:                            900  900   900   1800  900   0     900   900   900   900   -900  900
  // positions out of step:                                5          7                          12
  for (std::int32_t s = 0; s < 4; ++s) seconds.push_back(10800 + 3600 * s);  // four more 1-hour jumps
  // (9900 to 10800 is 900; then 3600 three times: positions 15, 16, 17)
  for (std::int32_t sec : seconds) check.add({2010, 5, 13, sec});
  StepFindings f = check.findings();
  EXPECT_EQ(f.expected_step, 900);
  // Six are counted but five are listed: the 3600-second step at position 17 is in the count and
  // not in the list.
  EXPECT_EQ(f.out_of_step, 6);
  EXPECT_EQ(listed_positions(f), (std::vector<std::int64_t>{5, 7, 12, 15, 16}));
}

TEST(StepCheck, SubHourlyTieGoesToTheShorterStep) {
  StepCheck check(true);
  for (std::int32_t sec : {0, 600, 1200, 2400, 3600}) check.add({2010, 5, 13, sec});
  StepFindings f = check.findings();
  // 600 and 1200 each occur twice. Taking 600 puts both longer steps, at positions 4 and 5, out of
  // step.
  EXPECT_EQ(f.expected_step, 600);
  EXPECT_EQ(listed_positions(f), (std::vector<std::int64_t>{4, 5}));
}

TEST(StepCheck, FewerThanTwoTimeStepsHaveNothingToCompare) {
  StepCheck none(true);
  EXPECT_EQ(none.findings().time_steps, 0);
  // With no time steps there is no first stamp, and an expected step needs at least two stamps, so
  // both are left empty and not set to zero.
  EXPECT_FALSE(none.findings().first);
  EXPECT_FALSE(none.findings().expected_step);
  StepCheck one(true);
  one.add({2010, 5, 13, 900});
  EXPECT_EQ(one.findings().out_of_step, 0);
  EXPECT_FALSE(one.findings().expected_step);
}

TEST(StepCheck, PastTheTalliedLengthsANewLengthIsJudgedAgainstTheMostFrequentSoFar) {
  StepCheck check(true);
  std::int64_t at = 0;
  auto step = [&](std::int64_t length) {
    // The whole run is laid out in the seconds field of one fixed hour, so that each call adds
    // exactly one step of the given length.
    at += length;
    check.add({2010, 1, 0, static_cast<std::int32_t>(at)});
  };
  check.add({2010, 1, 0, 0});
  // With 10000 occurrences, 100 stays the most frequent length whatever follows, since each longer
  // length below comes once.
  for (int i = 0; i < 10000; ++i) step(100);
  // 4095 more lengths fill the tally; all longer than 100.
  for (std::int64_t length = 101; length < 101 + static_cast<std::int64_t>(StepCheck::tallied_lengths) - 1; ++length) {
    step(length);
  }
  // The tally already holds 100 and the longer lengths, so 50 is a new length that no longer fits
  // and is judged against 100 at once.
  step(50);  // shorter than the expected step: in step
  step(-5);  // backwards
  StepFindings f = check.findings();
  EXPECT_EQ(f.expected_step, 100);
  // The longer lengths give tallied_lengths - 1 steps out of step, and the backward step adds one.
  // The step of 50 adds nothing.
  EXPECT_EQ(f.out_of_step, static_cast<std::int64_t>(StepCheck::tallied_lengths) - 1 + 1);
}

}  // namespace
}  // namespace palbrex::report
