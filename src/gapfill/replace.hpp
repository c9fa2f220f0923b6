#pragma once

#include <cstdint>

#include "gapfill/last_valid.hpp"
#include "surfdat/surf_record.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::gapfill {

// Handles one gap. `record` holds the time step just read, whose chosen
// value is missing. The gap's time steps are held in a scratch file while
// the input is read on to the closing time step, in which the value is
// present again. The whole stretch then goes to the output file and the
// list file, the chosen station's value filled in when the stretch (the
// closing step counted) is at most hour_limit long and both of its ends are
// observed values; last_valid takes the closing values.
//
// When the input ends inside the gap, the held time steps are copied to
// the output and the list file unchanged and end_of_input becomes 1;
// last_valid is then left as it was.
void replace(std::int32_t var_type, std::int32_t subhourly, std::int32_t stn_index, std::int32_t hour_limit,
             std::int32_t n_stations, textio::Unit& input, textio::Unit& output, textio::Unit& list,
             surfdat::SurfRecord& record, LastValid& last_valid, std::int32_t& end_of_input);

}  // namespace palbrex::gapfill
