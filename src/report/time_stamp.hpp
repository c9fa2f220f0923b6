#pragma once

#include <cstdint>
#include <string>

#include "surfdat/surf_record.hpp"

namespace palbrex::report {

// The time stamp of a time step: where it ends (the only stamp an hourly
// file has). Hourly files have no seconds.
struct TimeStamp {
  std::int32_t year = 0;
  std::int32_t jday = 0;
  std::int32_t hour = 0;
  std::int32_t sec = 0;
};

TimeStamp stamp_of(const surfdat::SurfRecord& record);

// Seconds on one continuous count, so that two stamps can be subtracted;
// hour 24 of a day is hour 0 of the next, and day 366 of a common year
// is 1 January of the next.
std::int64_t seconds_of(const TimeStamp& stamp);

// The stamp on the file's own clock as a script reads a time:
// "1998-12-31T23:00:00", 1 January of its year and its day, hour and
// seconds counted on from there (hour 24 is the next day's 00:00:00).
std::string clock_time(const TimeStamp& stamp);

}  // namespace palbrex::report
