#pragma once

#include <string>
#include <vector>

#include "report/inventory.hpp"
#include "report/text_table.hpp"

namespace palbrex::report {

// The tables of the text form, which the page shows too.

// The time stamps of the file: time steps, first and last, out of step.
std::string time_stamp_lines(const Inventory& inventory);

// A station's counts of present and missing time steps and gaps.
TextTable counts_table(const StationEntry& station, bool subhourly);

// A station's gaps by length, and what a fill with the hour limit would do.
TextTable lengths_table(const StationEntry& station, const Inventory& inventory);

// A station's percent present in each period, twelve periods to a table (a
// year of months, three years of quarters); a mark after a percent below
// the threshold.
std::vector<TextTable> period_tables(const StationEntry& station, const Completeness& completeness);

// What the mark of period_tables means.
std::string shortfall_note(const Completeness& completeness);

}  // namespace palbrex::report
