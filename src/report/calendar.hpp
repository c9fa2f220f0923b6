#pragma once

#include <cstdint>

namespace palbrex::report {

// The Gregorian calendar, leap years by its rule, counted back past year 1
// the same way (year 0 is a leap year).

// Days from 1 January of year 0 to 1 January of `year`.
std::int64_t days_before_year(std::int64_t year);

struct CalendarDate {
  std::int64_t year = 0;
  std::int32_t month = 0;  // 1-12
  std::int32_t day = 0;    // 1-31
};

// The date of a day, counted from 1 January of year 0 (day 0).
CalendarDate date_of_day(std::int64_t day);

// a / b rounded towards minus infinity (b > 0).
std::int64_t floor_div(std::int64_t a, std::int64_t b);

}  // namespace palbrex::report
