#include "gapfill/fill_method.hpp"

#include <array>

namespace palbrex::gapfill {

namespace {

constexpr std::array<std::string_view, 5> outcome_names = {"filled", "too_long", "leading", "open_at_end",
                                                            "end_value_missing"};
static_assert(outcome_names.size() == static_cast<std::size_t>(Outcome::end_value_missing) + 1,
              "every outcome has its name");

}  // namespace

std::string_view outcome_name(Outcome outcome) { return outcome_names[static_cast<std::size_t>(outcome)]; }

}  // namespace palbrex::gapfill
