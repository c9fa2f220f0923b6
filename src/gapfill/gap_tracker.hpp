#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gapfill/fill_method.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// Finds the stretches of one series (one variable of one station), fed one
// time step at a time in input order, and asks its fill methods, in their
// order, what becomes of each: the first that fills it fills it. It reads
// nothing and writes nothing.
//
// A stretch is a gap's missing time steps and the time step that closes it,
// or, when the input ends inside the gap, its missing time steps alone.
// While some method may yet fill it, its time steps are held; once none
// may, they need no longer be.
class GapTracker {
 public:
  enum class Answer {
    pass,     // no stretch: the time step goes on as it is
    hold,     // in a stretch that may yet be filled: keep the time step
    fill,     // closes a stretch that is filled: see decision()
    release,  // in or closing a stretch left as it is: it and every time step held go on unchanged
  };

  GapTracker(const surfdat::Variable& variable, std::size_t station, std::vector<std::unique_ptr<FillMethod>> methods);

  // `previous` is the time step fed before this one (none for the first).
  // Inline for the common answer: every series is asked at every time step.
  Answer feed(const surfdat::SurfRecord& step, const surfdat::SurfRecord* previous) {
    if (!in_gap_ && variable_->present(step, station_)) return Answer::pass;
    return feed_missing_or_in_gap(step, previous);
  }
  // The input ended: an open stretch is decided without its closing step.
  Answer finish();

  [[nodiscard]] bool stretch_open() const { return in_gap_; }
  // Time steps of the current or last stretch, its closing one counted.
  [[nodiscard]] std::int32_t stretch_length() const { return gap_count_; }
  // What becomes of the current or last stretch: known once it is
  // released or it ends.
  [[nodiscard]] const Decision& decision() const { return decision_; }

 private:
  Answer feed_missing_or_in_gap(const surfdat::SurfRecord& step, const surfdat::SurfRecord* previous);
  Answer settle(const surfdat::SurfRecord* closing, std::int32_t missing);
  [[nodiscard]] bool may_fill(std::int32_t missing) const;

  const surfdat::Variable* variable_;
  std::size_t station_;
  std::vector<std::unique_ptr<FillMethod>> methods_;
  bool in_gap_ = false;
  bool holding_ = false;
  std::int32_t gap_count_ = 0;
  Decision decision_;
};

}  // namespace palbrex::gapfill
