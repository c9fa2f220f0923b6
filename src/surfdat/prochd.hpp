#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "surfdat/time_step_layout.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::surfdat {

// One series to fill: a station by its ID and a variable by its number.
struct Series {
  std::int32_t stn_id = 0;
  std::int32_t var_type = 0;
  bool substituted = false;  // its long gaps may be filled from neighbouring stations
};

// What the run needs to know of the header.
struct HeaderFacts {
  StepLayout layout;  // of every time step
  std::vector<std::int32_t> station_ids;  // in header order
  std::vector<std::int32_t> stn_index;    // 1-based position of each series' station
};

// Reads and checks the header of the input file and copies it to the output
// file line by line in its fixed layouts, adding one comment line per series
// that records its interpolation, and one more for each series substituted
// from neighbours, and finds each series' station.
//
// The stations of `donors`, which may give values to the series, must be
// listed too.
//
// Returns only when the header is sound and every station listed; the input
// is then at the first time step and the output holds the whole new header.
// Otherwise the run ends here with a report in the list file and a notice on
// the console.
HeaderFacts prochd(textio::Unit& list, textio::Unit& input, textio::Unit& output, std::int32_t capacity,
                   std::span<const Series> targets, textio::Unit& console_out,
                   std::span<const std::int32_t> donors = {});

}  // namespace palbrex::surfdat
