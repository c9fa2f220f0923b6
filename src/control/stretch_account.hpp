#pragma once

#include <cstdint>

#include "control/change_log.hpp"
#include "gapfill/stretch_observer.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::control {

// What the run did with its stretches, for the closing summary line.
struct StretchTally {
  std::int64_t gaps_filled = 0;
  std::int64_t steps_filled = 0;
  std::int64_t gaps_left = 0;
  std::int64_t steps_left = 0;
};

// Counts the stretches of one series and, when there is a change log,
// writes their rows to it.
class StretchAccount : public gapfill::StretchObserver {
 public:
  StretchAccount(const surfdat::Variable& variable, std::int32_t stn_id, std::size_t station, bool subhourly,
                 ChangeLog* log)
      : variable_(variable), stn_id_(stn_id), station_(station), subhourly_(subhourly), log_(log) {}

  void time_step(const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written, bool filled) override {
    if (log_ != nullptr) log_->time_step(variable_, stn_id_, station_, subhourly_, as_read, as_written, filled);
  }
  void stretch_done(std::int32_t missing_steps, bool filled) override {
    (filled ? tally_.gaps_filled : tally_.gaps_left) += 1;
    (filled ? tally_.steps_filled : tally_.steps_left) += missing_steps;
  }

  [[nodiscard]] const StretchTally& tally() const { return tally_; }

 private:
  const surfdat::Variable& variable_;
  std::int32_t stn_id_;
  std::size_t station_;
  bool subhourly_;
  ChangeLog* log_;
  StretchTally tally_;
};

}  // namespace palbrex::control
