#pragma once

#include <cstdint>
#include <string>

#include "surfdat/surf_record.hpp"

namespace palbrex::control {

// Time steps the file does not hold: where a time step comes more than one
// step after the one before it. In hourly files a step is an hour; in
// sub-hourly ones a time step begins where the one before ended, and the
// time from that end to its begin is counted in its own length.
struct Jump {
  std::int64_t absent = 0;
  std::string note;  // "1998 1 8 follows 1998 1 5"; empty when none is absent
};

Jump jump_between(bool subhourly, const surfdat::SurfRecord& before, const surfdat::SurfRecord& step);

}  // namespace palbrex::control
