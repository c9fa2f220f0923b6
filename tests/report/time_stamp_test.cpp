// Time stamps on the file's own clock: 1 January of the year, then the day,
// hour and seconds counted on, worked out by hand.

#include "report/time_stamp.hpp"

#include <gtest/gtest.h>

namespace palbrex::report {
namespace {

TEST(ClockTime, CountsOnFromTheFirstOfJanuary) {
  struct Row {
    TimeStamp stamp;
    const char* time;
  };
  const Row rows[] = {
      {{1998, 1, 0, 0}, "1998-01-01T00:00:00"},
      {{1998, 365, 23, 0}, "1998-12-31T23:00:00"},
      {{1998, 365, 24, 0}, "1999-01-01T00:00:00"},   // hour 24 is the next day's first
      {{1996, 60, 12, 0}, "1996-02-29T12:00:00"},    // a leap year's day 60
      {{1900, 60, 0, 0}, "1900-03-01T00:00:00"},     // 1900 is no leap year
      {{2000, 366, 1, 0}, "2000-12-31T01:00:00"},    // 2000 is one
      {{2010, 5, 13, 3600}, "2010-01-05T14:00:00"},  // sub-hourly seconds
      {{2010, 5, 13, 599}, "2010-01-05T13:09:59"},
      {{1999, 366, 0, 0}, "2000-01-01T00:00:00"},    // day 366 of a common year
  };
  for (const Row& row : rows) {
    EXPECT_EQ(clock_time(row.stamp), row.time) << row.stamp.year << " " << row.stamp.jday << " " << row.stamp.hour;
  }
}

}  // namespace
}  // namespace palbrex::report
