#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "report/time_stamp.hpp"

namespace palbrex::report {

// The texts that both forms of the report write.

// A count in tenths written with one decimal: 229 gives "22.9".
std::string one_decimal(std::int64_t tenths);

// The parts one after the other.
std::string concat(std::initializer_list<std::string_view> parts);

// The numbers in decimal, between separators: {1, 2} and ',' give "1,2".
std::string joined(std::span<const std::int64_t> numbers, char separator);

// The stamp on the file's own clock: 1 January of its year, plus its
// Julian day less one, its hours and its seconds, as "1998-12-31T23:00:00";
// hour 24 is the next day's "T00:00:00".
std::string clock_text(const TimeStamp& stamp);

// "1998 1 14", or "2010 5 13 3600" with the seconds of a sub-hourly file.
std::string stamp_text(const TimeStamp& stamp, bool subhourly);

}  // namespace palbrex::report
