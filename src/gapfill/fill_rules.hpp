#pragma once

#include <cstddef>
#include <cstdint>

#include "gapfill/gap_tracker.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// How a run fills the stretches of its series.
struct FillRules {
  std::int32_t hour_limit = 0;  // the longest stretch, its closing time step counted, interpolated
};

// The gap tracker of a series with the fill methods of the rules, in the
// order they are tried: the fill and the gap report's account of what a
// fill would do are made by the same.
GapTracker track_series(const FillRules& rules, const surfdat::Variable& variable, std::size_t station);

}  // namespace palbrex::gapfill
