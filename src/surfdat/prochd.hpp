#pragma once

#include <cstdint>

#include "textio/unit_fwd.hpp"

namespace palbrex::surfdat {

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
