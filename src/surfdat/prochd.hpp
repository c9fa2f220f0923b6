#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "textio/unit.hpp"

namespace palbrex::surfdat {

// What the time steps after a header need from it.
struct HeaderFacts {
  std::int32_t n_stations = 0;
  std::int32_t subhourly = 0;  // 1 for the sub-hourly time-stamp layout
  std::vector<std::int32_t> station_ids;  // header order
};

// A comment line added to the output header: a 53-character text, then a
// station ID in eight columns.
struct AddedComment {
  std::string_view text;
  std::int32_t stn_id;
};

// Reads and checks the header of the input file and copies it to the output
// file line by line in its fixed layouts, with the added comment lines after
// the header's own. Returns only when the header is sound (a SURF.DAT file
// of at most `capacity` stations); otherwise the run ends here with a report
// in `list` and a notice on `console_out`.
HeaderFacts copy_header(textio::Unit& list, textio::Unit& input, textio::Unit& output, std::int32_t capacity,
                        std::span<const AddedComment> added, textio::Unit& console_out);

// Reads and checks the header of the input file and copies it to the output
// file line by line in its fixed layouts, adding one comment line that
// records the interpolation, and finds the station to fill.
//
// Returns only when the header is sound and the station listed; the input is
// then at the first time step and the output holds the whole new header.
// Otherwise the run ends here with a report in the list file and a notice on
// the console.
void prochd(textio::Unit& list, textio::Unit& input, textio::Unit& output, std::int32_t capacity, std::int32_t stn_id,
            std::int32_t var_type, textio::Unit& console_out, std::int32_t& n_stations, std::int32_t& stn_index,
            std::int32_t& subhourly);

}  // namespace palbrex::surfdat
