#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// The values a variable owns (Variable::owned, in its order) at one station
// and time step, as read; a missing one is the missing value.
struct Reading {
  std::array<double, 2> value{};
};

// The values of every station of the variables that may be substituted, as
// read from the input, over the last `length` time steps: a stretch's
// calibration window and its missing time steps are taken from here, so
// nothing a run fills is ever used.
class CalibrationRings {
 public:
  CalibrationRings(std::size_t n_stations, const std::array<bool, surfdat::variable_count>& kept, std::size_t length);

  // Keeps the time step read after the last one seen.
  void see(const surfdat::SurfRecord& step);
  // The number of time steps seen, and so the number of the last one (the
  // first is 1).
  [[nodiscard]] std::int64_t seen() const { return seen_; }
  // Time steps before this one are no longer kept.
  [[nodiscard]] std::int64_t oldest() const;
  // The reading of variable `v` (0-based) at station `s` in time step
  // `seq`, oldest() <= seq <= seen().
  [[nodiscard]] const Reading& at(std::size_t v, std::size_t s, std::int64_t seq) const {
    return rings_[v][slot(seq) * n_stations_ + s];
  }

 private:
  [[nodiscard]] std::size_t slot(std::int64_t seq) const { return static_cast<std::size_t>(seq) % length_; }

  std::size_t n_stations_;
  std::size_t length_;
  std::array<std::vector<Reading>, surfdat::variable_count> rings_;  // empty for a variable not kept
  std::int64_t seen_ = 0;
};

}  // namespace palbrex::gapfill
