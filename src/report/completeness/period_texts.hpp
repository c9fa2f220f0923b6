#pragma once

#include <string>
#include <vector>

#include "report/inventory.hpp"

namespace palbrex::report {

// What the forms write of each period, made once for all the series that
// share it: its label, and the times of its earliest and latest time step.
struct PeriodTexts {
  std::string label;
  std::string first;
  std::string last;
};

std::vector<PeriodTexts> period_texts(const Completeness& completeness);

}  // namespace palbrex::report
