#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gapfill/fill_rules.hpp"
#include "report/inventory.hpp"
#include "textio/unit.hpp"

namespace palbrex::report {

// The fill a report tells of: its rules, and its limits as given.
struct FillAsked {
  std::optional<gapfill::FillRules> rules;  // none: no fill is told of
  std::string limit;                        // --limit as given; empty without it
  std::string substitute;                   // --substitute as given; empty without it
};

// Reads the input once, header and time steps, as the fill reads it, and
// counts the gaps of every variable of every station; with fill rules,
// also what a fill by them would fill, substitute and leave. Holds one time
// step at a time. A header the fill would refuse ends the run the same way,
// its report going to `header_report`. With `completeness`, also counts
// every series' present time steps by calendar period, and the joint
// series of each station.
Inventory take_inventory(textio::Unit& input, std::string input_name, const FillAsked& fill,
                         std::optional<CompletenessRequest> completeness, textio::Unit& header_report);

}  // namespace palbrex::report
