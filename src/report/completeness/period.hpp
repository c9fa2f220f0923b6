#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/time_stamp.hpp"

namespace palbrex::report {

// The calendar periods completeness is counted by.
enum class PeriodLength { month, quarter, year };

// "month", "quarter" or "year", as --by names them.
std::string_view name_of(PeriodLength length);
std::optional<PeriodLength> period_length_named(std::string_view name);

// The calendar month a time step belongs to, counted from January of year
// 0: that of its own day (day_of), whatever its hour, so hour 24 of
// 31 December is of December.
std::int64_t month_of(const TimeStamp& stamp);

// The period of a given length that holds a month, on its own count:
// months, quarters or years from year 0.
std::int64_t period_of_month(PeriodLength length, std::int64_t month);

// The period's year, and its month (1-12) or quarter (1-4); 0 for a year.
std::int64_t year_of_period(PeriodLength length, std::int64_t period);
std::int32_t part_of_period(PeriodLength length, std::int64_t period);

// "1998", "1998-Q1" or "1998-01".
std::string period_label(PeriodLength length, std::int64_t period);

}  // namespace palbrex::report
