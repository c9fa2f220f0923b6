/*
 * Books each time step to the calendar month of its day and folds the months into longer periods
 * at the end. add finds the month, widens its first and last stamps and lays the distance from the
 * previous stamp to it; the caller then adds to the missing counts it gets back. Hourly files
 * settle absent steps at once, while sub-hourly ones mostly wait for periods, which is given the
 * final expected step.
 */
#include "report/completeness/month_account.hpp"

#include <algorithm>

namespace palbrex::report {

namespace {

constexpr std::int64_t one_hour = 3600;

}  // namespace

// Only whole expected steps count: 10800 s at 3600 s gives 3 - 1 = 2 absent, 5400 s gives 0. A
// step backward gives 0 too.
std::int64_t absent_in(std::int64_t seconds, std::optional<std::int64_t> expected) {
  if (!expected || seconds < 2 * *expected) return 0;
  return seconds / *expected - 1;
}

MonthAccount::MonthAccount(bool subhourly, std::size_t series_count)
    : subhourly_(subhourly), series_count_(series_count) {}

std::int64_t* MonthAccount::add(const TimeStamp& stamp, std::optional<std::int64_t> expected_so_far) {
  std::int64_t seconds = seconds_of(stamp);
  // Stamps of one day share its month: the calendar only when the day changes.
  if (!previous_ || stamp.year != previous_->year || stamp.jday != previous_->jday) enter_month(stamp);
  Month& month = months_[current_];
  PeriodSpan& span = month.span;
  if (span.time_steps == 0 || seconds < month.first_seconds) {
    span.first = stamp;
    month.first_seconds = seconds;
  }
  if (span.time_steps == 0 || seconds > month.last_seconds) {
    span.last = stamp;
    month.last_seconds = seconds;
  }
  ++span.time_steps;
  // After enter_month, so that a gap across a month's end goes to the later month, and before
  // previous_ is replaced.
  if (previous_) count_step(month, seconds - previous_seconds_, expected_so_far);
  previous_ = stamp;
  previous_seconds_ = seconds;
  return missing_.data() + current_ * series_count_;
}

void MonthAccount::enter_month(const TimeStamp& stamp) {
  std::int64_t month = month_of(stamp);
  if (!months_.empty() && months_[current_].month == month) return;
  // The size before push_back is the new month's place. missing_ grows by one row with it, and may
  // move, which ends the life of the pointer add gave before.
  auto [at, added] = month_index_.try_emplace(month, months_.size());
  if (added) {
    months_.push_back({month, {month, {}, {}, 0, 0}, 0, 0, {}});
    missing_.resize(missing_.size() + series_count_, 0);
  }
  current_ = at->second;
}

void MonthAccount::count_step(Month& month, std::int64_t step, std::optional<std::int64_t> expected_so_far) {
  if (!subhourly_) {
    month.span.absent += absent_in(step, one_hour);
    return;
  }
  if (step <= 0) return;
  auto found = std::find_if(month.lengths.begin(), month.lengths.end(),
                            [&](const StepLength& length) { return length.seconds == step; });
  if (found != month.lengths.end()) {
    ++found->count;
  } else if (month.lengths.size() < tallied_lengths) {
    month.lengths.push_back({step, 1});
  } else {
    // The tally is full and this length is not in it, so it is settled now and periods does not
    // count it again.
    month.span.absent += absent_in(step, expected_so_far);
  }
}

PeriodTable MonthAccount::periods(PeriodLength length, std::optional<std::int64_t> expected_step) const {
  PeriodTable table;
  table.length = length;
  table.present.assign(series_count_, {});
  std::int64_t first_seconds = 0;  // of the last period's first and last time steps
  std::int64_t last_seconds = 0;
  // The months in time order, as the index keeps them.
  for (const auto& [month_number, m] : month_index_) {
    const Month& month = months_[m];
    std::int64_t period = period_of_month(length, month.month);
    // Period numbers never fall as months rise, so the last span is the only one to compare with.
    // A period without time steps gets no span.
    if (table.spans.empty() || table.spans.back().period != period) {
      table.spans.push_back({period, month.span.first, month.span.last, 0, 0});
      first_seconds = month.first_seconds;
      last_seconds = month.last_seconds;
      for (auto& counts : table.present) counts.push_back(0);
    }
    PeriodSpan& span = table.spans.back();
    if (month.first_seconds < first_seconds) {
      span.first = month.span.first;
      first_seconds = month.first_seconds;
    }
    if (month.last_seconds > last_seconds) {
      span.last = month.span.last;
      last_seconds = month.last_seconds;
    }
    span.time_steps += month.span.time_steps;
    span.absent += month.span.absent;
    // A length of 7200 s met 3 times at an expected 3600 s adds 1 × 3.
    for (const StepLength& step : month.lengths) span.absent += absent_in(step.seconds, expected_step) * step.count;
    for (std::size_t s = 0; s < series_count_; ++s) {
      table.present[s].back() += month.span.time_steps - missing_[m * series_count_ + s];
    }
  }
  return table;
}

}  // namespace palbrex::report
