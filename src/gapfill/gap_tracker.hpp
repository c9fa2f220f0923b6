#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gapfill/interpolate.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// The values of a series' own fields (see Variable::owned) at one time step.
struct OwnValues {
  std::array<float, 2> real{};
  std::array<std::int32_t, 2> integer{};
};

// The values a filled stretch gets: for time step i (1-based) of its
// gap_count, the straight line from the last values before the gap to the
// closing ones.
class FillPlan {
 public:
  FillPlan(const surfdat::Variable& variable, std::size_t station, std::int32_t gap_count, const OwnValues& last,
           const OwnValues& closing);

  // Puts the filled values of time step i into `record`.
  void apply(surfdat::SurfRecord& record, std::int32_t i) const;

 private:
  const surfdat::Variable* variable_;
  std::size_t station_;
  std::array<RealRamp, 2> real_{};
  std::array<DirectionRamp, 2> direction_{};
  std::array<IntegerRamp, 2> integer_{};
  OwnValues closing_;
};

// Follows the gaps of one series (one variable of one station), fed one
// time step at a time in input order, and says what becomes of each. It
// reads nothing and writes nothing.
//
// A stretch is a gap's missing time steps and the time step that closes it.
// It is filled when it is at most hour_limit long and both of its ends are
// observed values; otherwise, and when the input ends inside the gap, it is
// released unchanged. Once a gap is too long to be filled, its time steps
// need no longer be held.
class GapTracker {
 public:
  enum class Answer {
    pass,     // no stretch: the time step goes on as it is
    hold,     // in a stretch that may yet be filled: keep the time step
    fill,     // closes a stretch that is filled: see plan()
    release,  // in or closing a stretch left as it is: it and every time step held go on unchanged
  };

  GapTracker(const surfdat::Variable& variable, std::size_t station, std::int32_t hour_limit);

  // `previous` is the time step fed before this one (none for the first).
  // Inline for the common answer: every series is asked at every time step.
  Answer feed(const surfdat::SurfRecord& step, const surfdat::SurfRecord* previous) {
    if (!in_gap_ && variable_->present(step, station_)) return Answer::pass;
    return feed_missing_or_in_gap(step, previous);
  }
  // The input ended: an open stretch is released.
  Answer finish();

  [[nodiscard]] bool stretch_open() const { return in_gap_; }
  // Time steps of the current or last stretch, its closing one counted.
  [[nodiscard]] std::int32_t stretch_length() const { return gap_count_; }
  // The fill of the stretch that the last `fill` closed.
  [[nodiscard]] const FillPlan& plan() const { return *plan_; }

 private:
  Answer feed_missing_or_in_gap(const surfdat::SurfRecord& step, const surfdat::SurfRecord* previous);
  [[nodiscard]] OwnValues own_values(const surfdat::SurfRecord& step) const;
  [[nodiscard]] bool ends_observed(const OwnValues& closing) const;

  const surfdat::Variable* variable_;
  std::size_t station_;
  std::int32_t hour_limit_;
  bool in_gap_ = false;
  bool fillable_ = false;
  std::int32_t gap_count_ = 0;
  OwnValues last_;
  std::optional<FillPlan> plan_;
};

}  // namespace palbrex::gapfill
