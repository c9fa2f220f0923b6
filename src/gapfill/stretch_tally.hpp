#pragma once

#include <cstdint>

namespace palbrex::gapfill {

// What became of the stretches of a run's series: how
// many were filled and how many left as they were, with their missing time
// steps.
struct StretchTally {
  std::int64_t gaps_filled = 0;
  std::int64_t steps_filled = 0;
  std::int64_t gaps_left = 0;
  std::int64_t steps_left = 0;

  // One stretch of `missing` missing time steps.
  void count(bool filled, std::int64_t missing) {
    ++(filled ? gaps_filled : gaps_left);
    (filled ? steps_filled : steps_left) += missing;
  }
};

}  // namespace palbrex::gapfill
