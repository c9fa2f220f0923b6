#pragma once

#include <cstdint>

#include "report/completeness/month_account.hpp"
#include "report/completeness/threshold.hpp"
#include "report/series_stats.hpp"

namespace palbrex::report {

// What every form shows of one series in one period.
struct PeriodFigures {
  std::int64_t expected = 0;
  std::int64_t present = 0;
  std::int64_t absent = 0;
  std::int64_t percent_tenths = 0;  // 100 × present / expected, rounded half away from zero
  bool meets = false;               // of the threshold
};

inline PeriodFigures figures_of(const PeriodSpan& span, std::int64_t present, const Threshold& threshold) {
  return {span.expected(), present, span.absent, tenths(present * 100, span.expected()),
          threshold.met(present, span.expected())};
}

}  // namespace palbrex::report
