#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// One station's values of a variable over a window of time steps, by ring
// slot: its levels (the value the variable is tested on) and second values
// (wind direction, cloud ceiling; none for the others), each as read, in
// thousandths of its unit (as the station line writes it: a whole number),
// NaN where missing, and for wind the sines and cosines of the directions.
struct WindowSeries {
  const float* level = nullptr;
  const float* second = nullptr;
  const double* sin = nullptr;
  const double* cos = nullptr;
};

// The values of every station of the variables that may be substituted, as
// read from the input, over the last `length` time steps: a stretch's
// calibration window and its missing time steps are taken from here, so
// nothing a run filled is ever used.
//
// A station line held as text (see surfdat::SurfRecord) is kept as its text
// and its values are read from it only when a window needs them, and once;
// each station's time steps lie side by side, so that a window is read
// straight through.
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

  // The values of variable `v` (0-based) at station `s` (0-based) over the
  // time steps from..to-1, oldest() <= from, to <= seen() + 1. What is read
  // of a station stays one stretch of time steps: a window apart from it
  // is read together with the time steps between.
  WindowSeries window(std::size_t v, std::size_t s, std::int64_t from, std::int64_t to);
  // Of a time step of a window asked for.
  [[nodiscard]] float level(std::size_t v, std::size_t s, std::int64_t seq) const {
    return rings_[v].level[place(s, slot(seq))];
  }
  [[nodiscard]] float second(std::size_t v, std::size_t s, std::int64_t seq) const {
    return rings_[v].second[place(s, slot(seq))];
  }

  // Calls visit(first_slot, count) for the runs of slots, at most two, that
  // hold the time steps from..to-1 in order.
  template <class Visit>
  void over(std::int64_t from, std::int64_t to, Visit visit) const {
    while (from < to) {
      std::size_t first = slot(from);
      std::size_t count = std::min(length_ - first, static_cast<std::size_t>(to - from));
      visit(first, count);
      from += static_cast<std::int64_t>(count);
    }
  }

 private:
  // The time steps first..last-1 whose values are read.
  struct Read {
    std::int64_t first = 0;
    std::int64_t last = 0;
  };
  struct Ring {
    std::vector<float> level;
    std::vector<float> second;
    std::vector<double> sin, cos;  // of `second` as a direction, for wind
    std::vector<Read> read;        // by station
  };

  void read(std::size_t v, std::size_t s, std::int64_t from, std::int64_t to);
  [[nodiscard]] std::size_t slot(std::int64_t seq) const { return static_cast<std::size_t>(seq) % length_; }
  [[nodiscard]] std::size_t place(std::size_t s, std::size_t slot) const { return s * length_ + slot; }

  std::size_t n_stations_;
  std::size_t length_;
  std::array<Ring, surfdat::variable_count> rings_;  // empty for a variable not kept
  std::vector<char> text_;                           // of each station line held, by place
  std::vector<std::uint8_t> held_;                   // by place: whether its values are to be read from text_
  std::int64_t seen_ = 0;
};

}  // namespace palbrex::gapfill
