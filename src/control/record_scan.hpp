#pragma once

#include <vector>

#include "control/run_setup.hpp"
#include "control/stretch_listing.hpp"
#include "gapfill/fill_rules.hpp"
#include "surfdat/prochd.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::control {

// The body of the run: copies the header, then every time step, filling the
// gaps of every series by the fill rules, until the input ends. A
// refused header is noticed on `notice_out`.
StretchTally record_scan(const std::vector<surfdat::Series>& series, const gapfill::FillRules& rules, RunFiles& files,
                         textio::Unit& notice_out);

}  // namespace palbrex::control
