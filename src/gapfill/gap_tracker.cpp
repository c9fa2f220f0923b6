#include "gapfill/gap_tracker.hpp"

#include <algorithm>
#include <utility>

#include "textio/arithmetic.hpp"

namespace palbrex::gapfill {

using surfdat::SurfRecord;

GapTracker::GapTracker(const surfdat::Variable& variable, std::size_t station,
                       std::vector<std::unique_ptr<FillMethod>> methods)
    : variable_(&variable), station_(station), methods_(std::move(methods)) {}

bool GapTracker::may_fill(std::int32_t missing) const {
  return std::any_of(methods_.begin(), methods_.end(), [&](const auto& method) { return method->may_fill(missing); });
}

// The first method that fills the stretch fills it; otherwise the answer of
// the last one that had it within reach stands. The first method always
// answers.
GapTracker::Answer GapTracker::settle(const SurfRecord* closing, std::int32_t missing) {
  for (const std::unique_ptr<FillMethod>& method : methods_) {
    std::optional<Decision> decided = method->decide(closing, missing);
    if (!decided) continue;
    decision_ = std::move(*decided);
    if (decision_.fill) return Answer::fill;
  }
  return Answer::release;
}

GapTracker::Answer GapTracker::feed_missing_or_in_gap(const SurfRecord& step, const SurfRecord* previous) {
  if (!in_gap_) {
    in_gap_ = true;
    holding_ = true;
    gap_count_ = 1;
    for (const std::unique_ptr<FillMethod>& method : methods_) method->open(previous);
  } else {
    gap_count_ = textio::store_integer(std::int64_t{gap_count_} + 1);
    if (variable_->present(step, station_)) {
      in_gap_ = false;
      // A stretch given up while open keeps what was decided then.
      return holding_ ? settle(&step, gap_count_ - 1) : Answer::release;
    }
  }
  if (holding_ && !may_fill(gap_count_)) {
    holding_ = false;
    settle(nullptr, gap_count_);
  }
  return holding_ ? Answer::hold : Answer::release;
}

GapTracker::Answer GapTracker::finish() {
  if (!in_gap_) return Answer::pass;
  in_gap_ = false;
  return holding_ ? settle(nullptr, gap_count_) : Answer::release;
}

}  // namespace palbrex::gapfill
