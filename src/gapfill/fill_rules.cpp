/*
 * Turns a run's fill rules into the methods each series' gap tracker tries, interpolation before
 * substitution. The constructor settles once what all series share, the possible donors and the
 * rings of recent values; track then builds the tracker of one series from them.
 */
#include "gapfill/fill_rules.hpp"

#include <algorithm>
#include <utility>

#include "gapfill/linear_fill.hpp"
#include "gapfill/substitute_fill.hpp"

namespace palbrex::gapfill {

// `substitute` keeps its zeros, so no variable is substituted.
FillRules FillRules::interpolating(std::int32_t hour_limit) {
  FillRules rules;
  rules.hour_limit.fill(hour_limit);
  return rules;
}

bool FillRules::substitutes() const {
  return std::any_of(substitute.begin(), substitute.end(), [](std::int32_t most) { return most > 0; });
}

FillMethods::FillMethods(const FillRules& rules, const surfdat::StepLayout& layout,
                         std::span<const std::int32_t> station_ids)
    : rules_(rules), station_ids_(station_ids.begin(), station_ids.end()) {
  // Without substitution no rings are made, and see then does nothing.
  if (!rules.substitutes()) return;
  for (std::size_t s = 0; s < station_ids_.size(); ++s) {
    bool named = rules.donors.empty() ||
                 std::find(rules.donors.begin(), rules.donors.end(), station_ids_[s]) != rules.donors.end();
    if (named) donors_.push_back(s);
  }
  // A stretch's window and its missing time steps are all at hand.
  std::int32_t most = *std::max_element(rules.substitute.begin(), rules.substitute.end());
  std::array<bool, surfdat::variable_count> kept{};
  for (std::size_t v = 0; v < surfdat::variable_count; ++v) kept[v] = rules.substitute[v] > 0;
  // A stretch is decided before its closing time step reaches the rings, so they need hold only
  // the window and the missing time steps: 720 and 24 make 744.
  rings_ = std::make_unique<CalibrationRings>(static_cast<std::size_t>(layout.n_stations), kept,
                                              static_cast<std::size_t>(rules.calibration) + static_cast<std::size_t>(most));
}

GapTracker FillMethods::track(const surfdat::Variable& variable, std::size_t station) const {
  const std::size_t v = variable.index();
  std::vector<std::unique_ptr<FillMethod>> methods;
  methods.push_back(std::make_unique<LinearFill>(variable, station, rules_.hour_limit[v]));
  if (rules_.substitute[v] > 0) {
    Neighbours neighbours{rules_.min_correlation, rules_.calibration, {}, station_ids_};
    // A station listed twice is one station: its other place gives nothing.
    for (std::size_t s : donors_) {
      // The station's own number matches as well, so it is never its own donor.
      if (station_ids_[s] != station_ids_[station]) neighbours.donors.push_back(s);
    }
    // The rings exist here, as a limit above 0 for any variable makes the constructor build them.
    methods.push_back(std::make_unique<SubstituteFill>(variable, station, rules_.substitute[v], std::move(neighbours), *rings_));
  }
  return GapTracker(variable, station, std::move(methods));
}

}  // namespace palbrex::gapfill
