#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "report/time_stamp.hpp"

namespace palbrex::report {

// Gap lengths (missing time steps) are counted in these bins: 1, 2, 3, 4-6,
// 7-12, 13-24, 25-72 and over 72.
inline constexpr std::size_t gap_bin_count = 8;
inline constexpr std::array<std::int64_t, gap_bin_count - 1> gap_bin_upper = {1, 2, 3, 6, 12, 24, 72};
// The names of the bins' columns in the CSV and JSON forms.
inline constexpr std::array<std::string_view, gap_bin_count> gap_bin_names = {
    "gaps_1", "gaps_2", "gaps_3", "gaps_4_6", "gaps_7_12", "gaps_13_24", "gaps_25_72", "gaps_over_72"};

std::size_t gap_bin(std::int64_t length);

// The completeness of one series (one variable of one station), fed its
// presence one time step at a time. A present time step outside a gap
// changes nothing, and need not be fed: the count of time steps is given at
// the end.
class SeriesStats {
 public:
  // Inline: a series takes every time step its station is missing a value
  // in or has a gap open at.
  void add(bool present, const TimeStamp& stamp) {
    if (present) {
      if (open_length_ != 0) close_gap();
      return;
    }
    ++missing_;
    if (open_length_ == 0) open_start_ = stamp;
    ++open_length_;
  }
  [[nodiscard]] bool gap_open() const { return open_length_ != 0; }
  // The input has ended after `time_steps` time steps: a gap still open
  // counts as it stands.
  void finish(std::int64_t time_steps);

  [[nodiscard]] std::int64_t time_steps() const { return time_steps_; }
  [[nodiscard]] std::int64_t present() const { return time_steps_ - missing_; }
  [[nodiscard]] std::int64_t missing() const { return missing_; }
  [[nodiscard]] std::int64_t gaps() const { return gaps_; }
  [[nodiscard]] std::int64_t longest_gap() const { return longest_; }
  // Where the longest gap (the first of them on a tie) starts.
  [[nodiscard]] const std::optional<TimeStamp>& longest_gap_start() const { return longest_start_; }
  [[nodiscard]] const std::array<std::int64_t, gap_bin_count>& gap_bins() const { return bins_; }

 private:
  void close_gap();

  std::int64_t time_steps_ = 0;
  std::int64_t missing_ = 0;
  std::int64_t gaps_ = 0;
  std::int64_t longest_ = 0;
  std::optional<TimeStamp> longest_start_;
  std::array<std::int64_t, gap_bin_count> bins_{};
  std::int64_t open_length_ = 0;
  TimeStamp open_start_;
};

// A share in tenths, rounded half up: tenths(1, 3) of 33.33... is 333.
std::int64_t tenths(std::int64_t numerator, std::int64_t denominator);

}  // namespace palbrex::report
