#include "report/time_stamp.hpp"

#include <chrono>
#include <cstdio>

namespace palbrex::report {

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Days from 1 January of year 0 to 1 January of `year`, Gregorian calendar.
std::int64_t days_before(std::int64_t year) {
  std::int64_t previous = year - 1;
  return 365 * year + floor_div(previous, 4) - floor_div(previous, 100) + floor_div(previous, 400) + 1;
}

}  // namespace

TimeStamp stamp_of(const surfdat::SurfRecord& record) {
  const surfdat::TimeFields& t = record.time();
  return {t.end_year, t.end_jday, t.end_hour, t.end_sec};
}

std::int64_t seconds_of(const TimeStamp& stamp) {
  std::int64_t days = days_before(stamp.year) + stamp.jday - 1;
  return days * 86400 + std::int64_t{stamp.hour} * 3600 + stamp.sec;
}

std::string clock_time(const TimeStamp& stamp) {
  using namespace std::chrono;
  std::int64_t seconds = seconds_of(stamp);
  std::int64_t days = floor_div(seconds, 86400);
  std::int64_t of_day = seconds - days * 86400;
  year_month_day date{sys_days{std::chrono::days{days - days_before(1970)}}};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(of_day / 3600),
                static_cast<int>(of_day / 60 % 60), static_cast<int>(of_day % 60));
  return text;
}

}  // namespace palbrex::report
