#pragma once

#include <cstdint>

#include "gapfill/fill_method.hpp"

namespace palbrex::gapfill {

// What became of the stretches of a run's series: how many were filled by
// interpolation, how many substituted from a neighbouring station and how
// many left as they were, with their missing time steps.
struct StretchTally {
  std::int64_t gaps_filled = 0;
  std::int64_t steps_filled = 0;
  std::int64_t gaps_substituted = 0;
  std::int64_t steps_substituted = 0;
  std::int64_t gaps_left = 0;
  std::int64_t steps_left = 0;

  // One stretch of `missing` missing time steps.
  void count(Outcome outcome, std::int64_t missing) {
    bool filled = outcome == Outcome::filled;
    bool substituted = outcome == Outcome::substituted;
    ++(filled ? gaps_filled : substituted ? gaps_substituted : gaps_left);
    (filled ? steps_filled : substituted ? steps_substituted : steps_left) += missing;
  }
};

}  // namespace palbrex::gapfill
