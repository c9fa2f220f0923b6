#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palbrex::control {

// The values the options take, read as the command line writes them.

inline constexpr std::string_view whole_range = "a whole number from -2147483648 to 2147483647";

// A whole number in the 32-bit range, a plus sign taken, as in the
// dialogue's answers.
bool whole_number(std::string_view text, std::int32_t& value);

// A variable by its option name or its number.
bool variable_type(std::string_view text, std::int32_t& var_type);

// A comma-separated list of values, each taken by `item` ("a station must
// be ..." is `what` when one cannot be), none twice, or "all" (an empty
// list). Returns the error, if any.
std::string list_of(std::string_view text, std::vector<std::int32_t>& values, std::string_view what,
                    bool (*item)(std::string_view, std::int32_t&));

}  // namespace palbrex::control
