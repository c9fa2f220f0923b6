#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gapfill/calibration_rings.hpp"
#include "gapfill/gap_tracker.hpp"
#include "surfdat/time_step_layout.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// How a run fills the stretches of its series, per variable in the order
// of the variable table.
struct FillRules {
  // The longest stretch, its closing time step counted, that is
  // interpolated.
  std::array<std::int32_t, surfdat::variable_count> hour_limit{};
  // The most missing time steps of a stretch left by interpolation that is
  // substituted from a neighbouring station; 0: none is.
  std::array<std::int32_t, surfdat::variable_count> substitute{};
  double min_correlation = 0.8;    // of a donor with the station over the calibration window
  std::int32_t calibration = 720;  // time steps before a stretch, its calibration window
  std::vector<std::int32_t> donors;  // the stations that may give values; empty: every one

  // The same hour limit for every variable, and no substitution.
  static FillRules interpolating(std::int32_t hour_limit);
  [[nodiscard]] bool substitutes() const;
};

// The fill methods of a run: the gap tracker of each series, with the
// methods of the rules in the order they are tried, and what those methods
// share across series, fed every time step. The fill and the gap report's
// account of what a fill would do are made by the same.
class FillMethods {
 public:
  FillMethods(const FillRules& rules, const surfdat::StepLayout& layout, std::span<const std::int32_t> station_ids);

  GapTracker track(const surfdat::Variable& variable, std::size_t station) const;
  // Every time step read, once every series has been fed it.
  void see(const surfdat::SurfRecord& step) {
    if (rings_) rings_->see(step);
  }

 private:
  FillRules rules_;
  std::vector<std::int32_t> station_ids_;
  std::vector<std::size_t> donors_;  // 0-based positions, in header order
  std::unique_ptr<CalibrationRings> rings_;
};

}  // namespace palbrex::gapfill
