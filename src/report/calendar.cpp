/*
 * Converts between years, days and Gregorian dates in whole numbers: date_of_day guesses the year
 * by division, corrects it with days_before_year, then takes off month lengths until the day fits.
 */
#include "report/calendar.hpp"

#include <array>

namespace palbrex::report {

namespace {

constexpr std::array<std::int32_t, 12> month_days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

std::int64_t days_before_year(std::int64_t year) {
  std::int64_t previous = year - 1;
  // For year 0 each of the three quotients is -1, so the sum is 0 - 1 + 1 - 1 + 1 = 0.
  return 365 * year + floor_div(previous, 4) - floor_div(previous, 100) + floor_div(previous, 400) + 1;
}

CalendarDate date_of_day(std::int64_t day) {
  // 146097 days are 400 years: a first guess off by at most one year.
  CalendarDate date{floor_div(day * 400, 146097), 1, 1};
  while (days_before_year(date.year + 1) <= day) ++date.year;
  while (days_before_year(date.year) > day) --date.year;
  std::int64_t left = day - days_before_year(date.year);
  for (std::int32_t length : month_days) {
    // length is a copy, so the table keeps its 28. Day 59 of year 0 leaves 59 - 31 = 28, below 29:
    // 29 February.
    if (date.month == 2 && leap(date.year)) ++length;
    if (left < length) break;
    left -= length;
    ++date.month;
  }
  date.day = static_cast<std::int32_t>(left) + 1;
  return date;
}

}  // namespace palbrex::report
