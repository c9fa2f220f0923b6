/*
 * Sorts each gap that ends, or is still open at finish(), into its length bin and keeps the
 * longest.
 */
#include "report/series_stats.hpp"

#include <algorithm>

namespace palbrex::report {

std::size_t gap_bin(std::int64_t length) {
  // The index of the first upper bound not below the length: 5 gives 3 (bin 4-6), and 73, past
  // every bound, gives 7.
  return static_cast<std::size_t>(std::lower_bound(gap_bin_upper.begin(), gap_bin_upper.end(), length) -
                                  gap_bin_upper.begin());
}

void SeriesStats::finish(std::int64_t time_steps) {
  time_steps_ = time_steps;
  close_gap();
}

void SeriesStats::close_gap() {
  if (open_length_ == 0) return;
  ++gaps_;
  ++bins_[gap_bin(open_length_)];
  if (open_length_ > longest_) {
    longest_ = open_length_;
    longest_start_ = open_start_;
  }
  open_length_ = 0;
}

std::int64_t tenths(std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) return 0;
  return (numerator * 20 + denominator) / (2 * denominator);
}

}  // namespace palbrex::report
