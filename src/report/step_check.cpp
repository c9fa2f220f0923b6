/*
 * Turns each stamp after the first into a step in seconds from the one before. An hourly file's
 * step is judged on arrival against one hour, while a sub-hourly file's steps go into one tally
 * per length, because the most frequent length can change up to the last stamp. findings() then
 * judges each tally as a whole and merges its kept time steps with those judged on the way,
 * leaving the running state untouched.
 */
#include "report/step_check.hpp"

#include <algorithm>

namespace palbrex::report {

namespace {

constexpr std::int64_t one_hour = 3600;

bool out_of_step(std::int64_t step, std::optional<std::int64_t> expected) {
  // Without an expected step only a repeated or backward stamp counts; with 1800 expected, steps
  // of 600 and 1800 pass and 3600 does not.
  return step <= 0 || (expected && step > *expected);
}

void list(std::vector<OutOfStep>& listed, const OutOfStep& finding) {
  if (listed.size() < StepCheck::listed_count) listed.push_back(finding);
}

}  // namespace

StepCheck::StepCheck(bool subhourly) : subhourly_(subhourly) {}

void StepCheck::add(const TimeStamp& stamp) {
  std::int64_t seconds = seconds_of(stamp);
  ++seen_.time_steps;
  if (seen_.last) {
    OutOfStep finding{seen_.time_steps, *seen_.last, stamp, seconds - previous_seconds_};
    if (!subhourly_) {
      judge_now(finding, one_hour);
    } else {
      tally(finding);
    }
  } else {
    seen_.first = stamp;
  }
  seen_.last = stamp;
  previous_seconds_ = seconds;
}

void StepCheck::judge_now(const OutOfStep& finding, std::optional<std::int64_t> expected) {
  if (!out_of_step(finding.step, expected)) return;
  ++seen_.out_of_step;
  list(seen_.listed, finding);
}

// Counts the step under its length, keeping its first few time steps, and
// keeps the most frequent forward length at hand.
void StepCheck::tally(const OutOfStep& finding) {
  auto matches = [&](const Tally& t) { return t.step == finding.step; };
  std::size_t at = last_hit_;
  // The tally hit last is tried first, so a run of equal steps skips the search.
  if (at >= tallies_.size() || !matches(tallies_[at])) {
    auto found = std::find_if(tallies_.begin(), tallies_.end(), matches);
    if (found == tallies_.end()) {
      if (tallies_.size() == tallied_lengths) {
        // This verdict is final, even if another length becomes the most frequent later.
        judge_now(finding, most_frequent_ ? std::optional(tallies_[*most_frequent_].step) : std::nullopt);
        return;
      }
      tallies_.push_back({finding.step, 0, {}});
      found = tallies_.end() - 1;
    }
    at = static_cast<std::size_t>(found - tallies_.begin());
    last_hit_ = at;
  }
  Tally& t = tallies_[at];
  ++t.count;
  list(t.first, finding);
  if (t.step > 0) {
    if (!most_frequent_) {
      most_frequent_ = at;
    } else {
      const Tally& best = tallies_[*most_frequent_];
      // Only the tally just counted has grown, so comparing it with the best is enough.
      if (t.count > best.count || (t.count == best.count && t.step < best.step)) most_frequent_ = at;
    }
  }
}

std::optional<std::int64_t> StepCheck::expected_so_far() const {
  if (!subhourly_) return one_hour;
  if (most_frequent_) return tallies_[*most_frequent_].step;
  return std::nullopt;
}

StepFindings StepCheck::findings() const {
  StepFindings result = seen_;
  if (!subhourly_) {
    result.expected_step = one_hour;
    return result;
  }
  if (most_frequent_) result.expected_step = tallies_[*most_frequent_].step;
  for (const Tally& t : tallies_) {
    if (!out_of_step(t.step, result.expected_step)) continue;
    result.out_of_step += t.count;
    result.listed.insert(result.listed.end(), t.first.begin(), t.first.end());
  }
  std::sort(result.listed.begin(), result.listed.end(),
            [](const OutOfStep& a, const OutOfStep& b) { return a.position < b.position; });
  // Each source kept its own first five, so the file's first five are among them once sorted.
  if (result.listed.size() > listed_count) result.listed.resize(listed_count);
  return result;
}

}  // namespace palbrex::report
