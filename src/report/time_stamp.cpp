/*
 * Takes the end of a record's time step as its stamp and places stamps on continuous counts.
 */
#include "report/time_stamp.hpp"

#include "report/calendar.hpp"

namespace palbrex::report {

TimeStamp stamp_of(const surfdat::SurfRecord& record) {
  const surfdat::TimeFields& t = record.time();
  return {t.end_year, t.end_jday, t.end_hour, t.end_sec};
}

// Julian days count from 1, so day 1 adds nothing.
std::int64_t day_of(const TimeStamp& stamp) { return days_before_year(stamp.year) + stamp.jday - 1; }

std::int64_t seconds_of(const TimeStamp& stamp) {
  return day_of(stamp) * 86400 + std::int64_t{stamp.hour} * 3600 + stamp.sec;
}

}  // namespace palbrex::report
