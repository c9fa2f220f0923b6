#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/inventory.hpp"
#include "textio/unit.hpp"

namespace palbrex::report {

// Reads the input once, header and time steps, as the fill reads it, and
// counts the gaps of every variable of every station; with an hour limit,
// also what a fill with that limit would fill and leave. Holds one time
// step at a time. A header the fill would refuse ends the run the same way,
// its report going to `header_report`. With `completeness`, also counts
// every series' present time steps by calendar period, and the joint
// series of each station.
Inventory take_inventory(textio::Unit& input, std::string input_name, std::optional<std::int32_t> hour_limit,
                         std::optional<CompletenessRequest> completeness, textio::Unit& header_report);

}  // namespace palbrex::report
