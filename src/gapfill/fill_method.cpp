/*
 * Gives each outcome its change-log name by using the enumerator's value as an index, so the names
 * must stand in the order of the enumerators.
 */
#include "gapfill/fill_method.hpp"

#include <array>

namespace palbrex::gapfill {

namespace {

constexpr std::array<std::string_view, 7> outcome_names = {
    "filled", "too_long", "leading", "open_at_end", "end_value_missing", "substituted", "no_donor"};
static_assert(outcome_names.size() == static_cast<std::size_t>(Outcome::no_donor) + 1, "every outcome has its name");

}  // namespace

std::string_view outcome_name(Outcome outcome) { return outcome_names[static_cast<std::size_t>(outcome)]; }

}  // namespace palbrex::gapfill
