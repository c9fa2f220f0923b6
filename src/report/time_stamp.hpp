#pragma once

#include <cstdint>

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

// The day of its year and Julian day, whatever its hour, on the count of
// calendar.hpp: a Julian day beyond the year's length is a day of the next
// year (day 366 of a common year is 1 January), one below 1 of the year
// before.
std::int64_t day_of(const TimeStamp& stamp);

// Seconds on one continuous count, so that two stamps can be subtracted;
// hour 24 of a day is hour 0 of the next, and day 366 of a common year
// is 1 January of the next.
std::int64_t seconds_of(const TimeStamp& stamp);

}  // namespace palbrex::report
