#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gapfill/fill_rules.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::control {

// A number given for every variable ("6") or for some by name
// ("wind=3,temperature=6"), and the text it was given as.
struct PerVariable {
  std::optional<std::int32_t> every;
  std::array<std::optional<std::int32_t>, surfdat::variable_count> named{};
  std::string text;

  [[nodiscard]] std::optional<std::int32_t> of(std::size_t v) const { return every ? every : named[v]; }
};

// The options that say how gaps are filled: --limit, --substitute,
// --donors, --min-correlation and --calibration.
struct FillOptions {
  PerVariable limit;
  std::optional<PerVariable> substitute;
  std::vector<std::int32_t> donors;  // empty: every station
  double min_correlation = gapfill::FillRules{}.min_correlation;
  std::int32_t calibration = gapfill::FillRules{}.calibration;
};

// The most time steps --substitute and --calibration take: a leap year of
// hours. The rings of earlier values then hold 17568 time steps of every
// station, some 45 MB for 20 stations (2 MB at the defaults).
inline constexpr std::int32_t most_substitution_steps = 8784;

// Each takes an option's value; returns what is wrong with it, if anything.
std::string take_limit(std::string_view text, PerVariable& limit);
std::string take_substitute(std::string_view text, std::optional<PerVariable>& substitute);
std::string take_donors(std::string_view text, std::vector<std::int32_t>& donors);
std::string take_min_correlation(std::string_view text, double& min_correlation);
std::string take_calibration(std::string_view text, std::int32_t& calibration);

// The fill rules of the options for the variables `chosen`, each of which
// must have a value; with none chosen (the gap report), every variable,
// with 0 where the options name none. Returns what is wrong, if anything.
std::string fill_rules(const FillOptions& options, std::span<const std::int32_t> chosen, gapfill::FillRules& rules);

}  // namespace palbrex::control
