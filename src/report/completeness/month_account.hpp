#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "report/completeness/period.hpp"
#include "report/time_stamp.hpp"

namespace palbrex::report {

// One calendar period of a file: its time steps and the absent ones laid
// to it.
struct PeriodSpan {
  std::int64_t period = 0;  // on the count of period_of_month
  TimeStamp first;          // its earliest time step, and its latest
  TimeStamp last;
  std::int64_t time_steps = 0;
  // Where two stamps in a row are k expected steps apart, the k - 1 steps
  // between them are absent, and belong to the period of the later one.
  std::int64_t absent = 0;

  [[nodiscard]] std::int64_t expected() const { return time_steps + absent; }
};

// The periods of a file and, for each series, its present time steps in
// each of them.
struct PeriodTable {
  PeriodLength length = PeriodLength::month;
  std::vector<PeriodSpan> spans;                   // in time order
  std::vector<std::vector<std::int64_t>> present;  // [series][span]
};

// Counts the time steps of a file by calendar month in one pass, and for
// each of a number of series the time steps it is missing in (present in
// the others: most time steps have every value, so fewer counts). Memory grows with
// the months of the file, not its time steps: a sub-hourly file's expected
// step is known only at the end, so each month keeps its forward step
// lengths with their counts, a few of them at most.
class MonthAccount {
 public:
  // Beyond this many different step lengths in a month, a new one is
  // judged at once against the expected step so far.
  static constexpr std::size_t tallied_lengths = 64;

  MonthAccount(bool subhourly, std::size_t series_count);

  // Takes the next time step of the file, `expected_so_far` the expected
  // step as known now. Returns the month's missing counts, one per series,
  // for the caller to add the time step's missing values to; valid until
  // the next call.
  std::int64_t* add(const TimeStamp& stamp, std::optional<std::int64_t> expected_so_far);

  // The months grouped into periods of `length`, the expected step now
  // known (none when no step went forward).
  [[nodiscard]] PeriodTable periods(PeriodLength length, std::optional<std::int64_t> expected_step) const;

 private:
  struct StepLength {
    std::int64_t seconds = 0;
    std::int64_t count = 0;
  };
  struct Month {
    std::int64_t month = 0;
    PeriodSpan span;  // its period the month
    std::int64_t first_seconds = 0;
    std::int64_t last_seconds = 0;
    std::vector<StepLength> lengths;  // sub-hourly files
  };

  void enter_month(const TimeStamp& stamp);
  void count_step(Month& month, std::int64_t step, std::optional<std::int64_t> expected_so_far);

  bool subhourly_;
  std::size_t series_count_;
  std::vector<Month> months_;          // in the order first met
  std::vector<std::int64_t> missing_;  // [month][series]
  std::map<std::int64_t, std::size_t> month_index_;
  std::size_t current_ = 0;
  std::optional<TimeStamp> previous_;
  std::int64_t previous_seconds_ = 0;
};

// The absent steps in a step of `seconds` with the expected step `expected`.
std::int64_t absent_in(std::int64_t seconds, std::optional<std::int64_t> expected);

}  // namespace palbrex::report
