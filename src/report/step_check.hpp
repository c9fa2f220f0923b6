#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "report/time_stamp.hpp"

namespace palbrex::report {

// A time step out of step with the one before it: its stamp does not come
// after the previous one, or it is more than one expected step later.
struct OutOfStep {
  std::int64_t position = 0;  // 1-based number of the time step in the file
  TimeStamp previous;
  TimeStamp stamp;
  std::int64_t step = 0;  // seconds from the previous stamp
};

struct StepFindings {
  std::int64_t time_steps = 0;
  std::optional<TimeStamp> first;
  std::optional<TimeStamp> last;
  // Hourly files: one hour. Sub-hourly ones: the step seen most often
  // (the shorter one on a tie); none when no step went forward.
  std::optional<std::int64_t> expected_step;
  std::int64_t out_of_step = 0;
  std::vector<OutOfStep> listed;  // the first few, in file order
};

// Checks the time stamps of a file, fed one at a time, in constant memory.
// A sub-hourly file's expected step is known only at the end, so each step
// length seen is counted with its first few time steps.
class StepCheck {
 public:
  static constexpr std::size_t listed_count = 5;
  // Beyond this many different step lengths, a new one is judged at once
  // against the most frequent so far.
  static constexpr std::size_t tallied_lengths = 4096;

  explicit StepCheck(bool subhourly);

  void add(const TimeStamp& stamp);
  // The expected step as far as the file has been read.
  [[nodiscard]] std::optional<std::int64_t> expected_so_far() const;
  [[nodiscard]] StepFindings findings() const;

 private:
  struct Tally {
    std::int64_t step = 0;
    std::int64_t count = 0;
    std::vector<OutOfStep> first;  // up to listed_count
  };

  void tally(const OutOfStep& finding);
  void judge_now(const OutOfStep& finding, std::optional<std::int64_t> expected);

  bool subhourly_;
  StepFindings seen_;  // time steps, first and last; out of step as judged at once
  std::int64_t previous_seconds_ = 0;
  std::vector<Tally> tallies_;
  std::size_t last_hit_ = 0;
  std::optional<std::size_t> most_frequent_;  // among the forward steps
};

}  // namespace palbrex::report
