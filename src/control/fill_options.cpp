/*
 * Checks the texts of the fill options and turns them into the rules of a fill. Each take function
 * handles one option and returns what is wrong with it, or an empty string. Once they have all
 * run, fill_rules combines their results into one limit and one substitution length per variable.
 */
#include "control/fill_options.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "control/option_values.hpp"

namespace palbrex::control {

namespace {

// "6", or "wind=3,temperature=6": a whole number from `lowest` up, for
// every variable or for each named one.
std::string per_variable(std::string_view text, std::string_view what, std::int32_t lowest, std::int32_t highest,
                         PerVariable& values) {
  values = {};
  values.text = text;
  auto in_range = [&](std::string_view number, std::int32_t& value) {
    return whole_number(number, value) && value >= lowest && value <= highest;
  };
  std::string wrong = std::string(what) + ", not '";
  std::int32_t value = 0;
  // A plain number is tried first and sets only `every`; anything else must be a list of named
  // values.
  if (in_range(text, value)) {
    values.every = value;
    return "";
  }
  // In "wind=3,temperature=6" the comma at 6 ends the first item, the next starts at 7 and runs to
  // the end at 20. A trailing comma leaves an empty last item, which is refused for want of an
  // '='.
  for (std::size_t start = 0;;) {
    std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view one = text.substr(start, comma - start);
    std::size_t equals = one.find('=');
    std::int32_t var_type = 0;
    if (equals == std::string_view::npos || !variable_type(one.substr(0, equals), var_type) ||
        !in_range(one.substr(equals + 1), value)) {
      return wrong + std::string(one) + "'";
    }
    // The slot goes by the variable's index, so two spellings of one variable still count as
    // twice.
    std::optional<std::int32_t>& named = values.named[surfdat::index_of(var_type)];
    if (named) return "'" + std::string(one.substr(0, equals)) + "' is given twice";
    named = value;
    if (comma == text.size()) return "";
    start = comma + 1;
  }
}

}  // namespace

std::string take_limit(std::string_view text, PerVariable& limit) {
  return per_variable(text, "the limit must be " + std::string(whole_range) + ", or VARIABLE=N,...",
                      std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), limit);
}

std::string take_substitute(std::string_view text, std::optional<PerVariable>& substitute) {
  // Engaged before the text is checked; later code takes an engaged value to mean that
  // --substitute was given.
  substitute.emplace();
  return per_variable(text,
                      "--substitute must be a number of time steps from 0 to " +
                          std::to_string(most_substitution_steps) + ", or VARIABLE=N,...",
                      0, most_substitution_steps, *substitute);
}

std::string take_donors(std::string_view text, std::vector<std::int32_t>& donors) {
  return list_of(text, donors, "a donor must be a station ID, " + std::string(whole_range), whole_number);
}

std::string take_min_correlation(std::string_view text, double& min_correlation) {
  const char* end = text.data() + text.size();
  auto [stop, fault] = std::from_chars(text.data(), end, min_correlation);
  // Requiring stop == end refuses "0.8x", and "nan" fails both comparisons.
  if (fault == std::errc() && stop == end && min_correlation >= -1 && min_correlation <= 1) return "";
  return "the minimum correlation must be a number from -1 to 1, not '" + std::string(text) + "'";
}

std::string take_calibration(std::string_view text, std::int32_t& calibration) {
  if (whole_number(text, calibration) && calibration >= 1 && calibration <= most_substitution_steps) return "";
  return "the calibration must be a number of time steps from 1 to " + std::to_string(most_substitution_steps) +
         ", not '" + std::string(text) + "'";
}

std::string fill_rules(const FillOptions& options, std::span<const std::int32_t> chosen, gapfill::FillRules& rules) {
  // Starts from defaults, so variables not chosen keep them. After an error the rules are only
  // partly filled.
  rules = {};
  rules.min_correlation = options.min_correlation;
  rules.calibration = options.calibration;
  rules.donors = options.donors;
  for (std::size_t v = 0; v < surfdat::variable_count; ++v) {
    bool is_chosen = chosen.empty();
    for (std::int32_t var_type : chosen) is_chosen = is_chosen || surfdat::index_of(var_type) == v;
    if (!is_chosen) continue;
    std::string_view name = surfdat::variables()[v].option_name;
    std::optional<std::int32_t> limit = options.limit.of(v);
    // A named choice must have its limit: choosing wind and temperature with "wind=3" fails for
    // temperature. With no choice, as for a report, the missing limit becomes 0 instead.
    if (!limit && !chosen.empty()) return "--limit gives no value for " + std::string(name);
    rules.hour_limit[v] = limit.value_or(0);
    // Without --substitute the variable's substitution length stays at its default.
    if (!options.substitute) continue;
    std::optional<std::int32_t> most = options.substitute->of(v);
    if (!most && !chosen.empty()) return "--substitute gives no value for " + std::string(name);
    rules.substitute[v] = most.value_or(0);
  }
  return "";
}

}  // namespace palbrex::control
