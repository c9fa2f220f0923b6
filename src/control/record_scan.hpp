#pragma once

#include <vector>

#include "control/run_setup.hpp"
#include "control/stretch_listing.hpp"
#include "surfdat/prochd.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::control {

// The body of the run: copies the header, then every time step, filling the
// gaps of every series within the hour limit, until the input ends. A
// refused header is noticed on `notice_out`.
StretchTally record_scan(const std::vector<surfdat::Series>& series, std::int32_t hour_limit, RunFiles& files,
                         textio::Unit& notice_out);

}  // namespace palbrex::control
