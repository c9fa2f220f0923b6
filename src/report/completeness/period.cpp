/*
 * Numbers months, quarters and years on one running count from year 0, and turns these numbers
 * back into years, parts and labels. A stamp becomes a month through its date, and the other
 * periods follow from the month by floor division, which keeps them in order before year 0 as
 * well. The names table serves both directions of the name lookup.
 */
#include "report/completeness/period.hpp"

#include <array>
#include <cstdio>

#include "report/calendar.hpp"

namespace palbrex::report {

namespace {

constexpr std::array<std::pair<PeriodLength, std::string_view>, 3> names = {
    {{PeriodLength::month, "month"}, {PeriodLength::quarter, "quarter"}, {PeriodLength::year, "year"}}};

std::int64_t months_in(PeriodLength length) {
  switch (length) {
    case PeriodLength::month:
      return 1;
    case PeriodLength::quarter:
      return 3;
    case PeriodLength::year:
      break;
  }
  return 12;
}

}  // namespace

std::string_view name_of(PeriodLength length) {
  for (const auto& [l, name] : names) {
    if (l == length) return name;
  }
  return {};
}

std::optional<PeriodLength> period_length_named(std::string_view name) {
  for (const auto& [length, n] : names) {
    if (n == name) return length;
  }
  return std::nullopt;
}

std::int64_t month_of(const TimeStamp& stamp) {
  CalendarDate date = date_of_day(day_of(stamp));
  // January 1998 is 1998 × 12 + 1 - 1 = 23976; its quarter is 23976 / 3 = 7992.
  return date.year * 12 + date.month - 1;
}

std::int64_t period_of_month(PeriodLength length, std::int64_t month) { return floor_div(month, months_in(length)); }

std::int64_t year_of_period(PeriodLength length, std::int64_t period) {
  return floor_div(period * months_in(length), 12);
}

std::int32_t part_of_period(PeriodLength length, std::int64_t period) {
  // The formula below would give 1 for a year.
  if (length == PeriodLength::year) return 0;
  std::int64_t per_year = 12 / months_in(length);
  // Quarter 7992 is 7992 - 1998 × 4 + 1 = 1. Month -1 lies in year -1 and gives -1 + 12 + 1 = 12,
  // December.
  return static_cast<std::int32_t>(period - floor_div(period, per_year) * per_year + 1);
}

std::string period_label(PeriodLength length, std::int64_t period) {
  std::array<char, 32> text{};
  long long year = year_of_period(length, period);
  int part = part_of_period(length, period);
  switch (length) {
    case PeriodLength::month:
      std::snprintf(text.data(), text.size(), "%04lld-%02d", year, part);
      break;
    case PeriodLength::quarter:
      std::snprintf(text.data(), text.size(), "%04lld-Q%d", year, part);
      break;
    case PeriodLength::year:
      std::snprintf(text.data(), text.size(), "%04lld", year);
      break;
  }
  return text.data();
}

}  // namespace palbrex::report
