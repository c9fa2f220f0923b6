#include "gapfill/fill_rules.hpp"

#include <memory>
#include <vector>

#include "gapfill/linear_fill.hpp"

namespace palbrex::gapfill {

GapTracker track_series(const FillRules& rules, const surfdat::Variable& variable, std::size_t station) {
  std::vector<std::unique_ptr<FillMethod>> methods;
  methods.push_back(std::make_unique<LinearFill>(variable, station, rules.hour_limit));
  return GapTracker(variable, station, std::move(methods));
}

}  // namespace palbrex::gapfill
