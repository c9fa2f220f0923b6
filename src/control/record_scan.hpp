#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/run_setup.hpp"
#include "control/stretch_listing.hpp"
#include "gapfill/fill_rules.hpp"
#include "surfdat/prochd.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::control {

// Warnings of a run: the first few, and how many there were.
struct Warnings {
  std::vector<std::string> first;
  std::int64_t count = 0;
};

struct ScanResult {
  StretchTally tally;
  Warnings warnings;  // filled gaps that span time steps the file does not hold
};

// The body of the run: copies the header, then every time step, filling the
// gaps of every series by the run's fill rules, until the input ends. A
// refused header is noticed on `notice_out`.
ScanResult record_scan(const std::vector<surfdat::Series>& series, const RunSettings& settings, RunFiles& files,
                       textio::Unit& notice_out);

}  // namespace palbrex::control
