#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gapfill/stretch_tally.hpp"
#include "report/inventory.hpp"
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

// What a fill would do to a series, as every form names its figures:
// fillable_gaps, fillable_steps, left_gaps, left_steps, then, with
// substitution, substitutable_gaps and substitutable_steps.
struct FillFigure {
  std::string_view name;
  std::string_view heading;  // of the text form's column
  std::int64_t value;
};
std::vector<FillFigure> fill_figures(const gapfill::StretchTally& tally, bool substitutes);

// The words of a report's first line for the fill it tells of: ", with what
// hour limit 4 would fill", "" without one.
std::string fill_clause(const Inventory& inventory);

// "1998 1 14", or "2010 5 13 3600" with the seconds of a sub-hourly file.
std::string stamp_text(const TimeStamp& stamp, bool subhourly);

}  // namespace palbrex::report
