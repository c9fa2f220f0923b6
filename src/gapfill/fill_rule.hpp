#pragma once

#include <cstdint>

#include "gapfill/last_valid.hpp"

namespace palbrex::gapfill {

// Whether a closed gap is filled: the stretch, its closing time step
// counted, is at most hour_limit long, and neither end of the line would be
// a missing value (a gap that opens at the first time step has nothing
// before it; for wind, a direction of 9999 at either end).
bool stretch_filled(std::int32_t var_type, std::int64_t gap_count, std::int32_t hour_limit, const LastValid& last,
                    const LastValid& closing);

}  // namespace palbrex::gapfill
