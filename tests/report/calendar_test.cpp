// Calendar periods of time stamps and the file's clock, worked out by hand
// from the Gregorian calendar.

#include "report/calendar.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/completeness/period.hpp"
#include "report/figures.hpp"

namespace palbrex::report {
namespace {

TEST(DateOfDay, AcrossLeapDaysCenturiesAndYearZero) {
  struct Row {
    std::int64_t year;
    std::int64_t day_of_year;  // 0-based
    CalendarDate date;
  };
  const std::vector<Row> rows = {
      {1998, 0, {1998, 1, 1}},     {1998, 58, {1998, 2, 28}},   {1998, 59, {1998, 3, 1}},
      {2000, 59, {2000, 2, 29}},  // divisible by 400: a leap year
      {1900, 59, {1900, 3, 1}},   // by 100 only: not
      {2024, 365, {2024, 12, 31}}, {1998, 364, {1998, 12, 31}}, {1998, 365, {1999, 1, 1}},
      {0, 0, {0, 1, 1}},           {0, 59, {0, 2, 29}},         {-1, 364, {-1, 12, 31}},
  };
  for (const Row& row : rows) {
    CalendarDate date = date_of_day(days_before_year(row.year) + row.day_of_year);
    EXPECT_EQ(date.year, row.date.year) << row.year << " " << row.day_of_year;
    EXPECT_EQ(date.month, row.date.month) << row.year << " " << row.day_of_year;
    EXPECT_EQ(date.day, row.date.day) << row.year << " " << row.day_of_year;
  }
}

// A time step's month is that of its year and Julian day, whatever its
// hour; a Julian day past the year's end is of the next year.
TEST(MonthOf, ByTheDayOfTheStampWhateverItsHour) {
  struct Row {
    TimeStamp stamp;
    std::string month;
    std::string quarter;
    std::string year;
  };
  const std::vector<Row> rows = {
      {{1998, 365, 24, 0}, "1998-12", "1998-Q4", "1998"},  // hour 24 of 31 December
      {{1998, 365, 23, 3600}, "1998-12", "1998-Q4", "1998"}, {{1999, 1, 0, 0}, "1999-01", "1999-Q1", "1999"},
      {{1998, 366, 0, 0}, "1999-01", "1999-Q1", "1999"},   // day 366 of a common year
      {{2000, 366, 12, 0}, "2000-12", "2000-Q4", "2000"},  // of a leap year
      {{1998, 0, 5, 0}, "1997-12", "1997-Q4", "1997"},     // day 0: the day before 1 January
      {{2010, 90, 23, 3600}, "2010-03", "2010-Q1", "2010"},  {{2010, 91, 0, 900}, "2010-04", "2010-Q2", "2010"},
      {{2012, 91, 0, 0}, "2012-03", "2012-Q1", "2012"},  // 31 March of a leap year
      {{2010, 182, 0, 0}, "2010-07", "2010-Q3", "2010"},
  };
  for (const Row& row : rows) {
    std::int64_t month = month_of(row.stamp);
    const std::string where = std::to_string(row.stamp.year) + " " + std::to_string(row.stamp.jday);
    EXPECT_EQ(period_label(PeriodLength::month, period_of_month(PeriodLength::month, month)), row.month) << where;
    EXPECT_EQ(period_label(PeriodLength::quarter, period_of_month(PeriodLength::quarter, month)), row.quarter) << where;
    EXPECT_EQ(period_label(PeriodLength::year, period_of_month(PeriodLength::year, month)), row.year) << where;
  }
}

TEST(ClockText, JanuaryFirstPlusDaysHoursAndSeconds) {
  const std::vector<std::pair<TimeStamp, std::string>> rows = {
      {{1998, 1, 0, 0}, "1998-01-01T00:00:00"},      {{1998, 365, 23, 0}, "1998-12-31T23:00:00"},
      {{1998, 365, 24, 0}, "1999-01-01T00:00:00"},  // hour 24 is the next day's midnight
      {{2010, 90, 23, 3600}, "2010-04-01T00:00:00"}, {{2010, 5, 13, 900}, "2010-01-05T13:15:00"},
      {{2010, 5, 13, 1801}, "2010-01-05T13:30:01"},  {{2000, 60, 1, 0}, "2000-02-29T01:00:00"},
      {{998, 1, 0, 0}, "0998-01-01T00:00:00"},
  };
  for (const auto& [stamp, text] : rows) EXPECT_EQ(clock_text(stamp), text);
}

TEST(PeriodLength, NamedAsTheOptionNamesThem) {
  for (PeriodLength length : {PeriodLength::month, PeriodLength::quarter, PeriodLength::year}) {
    EXPECT_EQ(period_length_named(name_of(length)), length);
  }
  EXPECT_EQ(period_length_named("week"), std::nullopt);
  EXPECT_EQ(period_length_named("Month"), std::nullopt);
}

}  // namespace
}  // namespace palbrex::report
