#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

// What a value that a variable owns measures, which tells a fill how to
// find it: a reading on a straight scale, an angle on the circle, or a
// value that only goes with the tested one (the ceiling with the cover),
// taken whole from where the other values come from.
enum class Quantity : std::uint8_t { level, direction, companion };

// The values a quantity can take: a value made for it (by substitution) is
// brought into them.
struct Range {
  double lowest = -std::numeric_limits<double>::infinity();
  double highest = std::numeric_limits<double>::infinity();
};

struct OwnedField {
  StationValue value;
  Quantity quantity;
  Range range = {};
};

// What a variable of the run means: the value that decides a gap, the values
// a fill changes, and the texts that name it.
struct Variable {
  VarType type;
  std::string_view option_name;    // on the command line and in the change log
  std::string_view menu_name;      // the dialogue's list of variables
  std::string_view summary_label;  // 8 characters, the list file's summary
  std::string_view added_comment;  // 53 characters, the output header's new comment
  std::string_view substituted_comment;  // 53 characters, the one more of a series substituted from neighbours
  StationValue tested;
  std::array<OwnedField, 2> owned_fields;  // the tested value first
  std::size_t owned_count;

  [[nodiscard]] std::span<const OwnedField> owned() const { return {owned_fields.data(), owned_count}; }
  // Whether its second value is a direction on the circle (wind).
  [[nodiscard]] bool has_direction() const { return owned_count > 1 && owned_fields[1].quantity == Quantity::direction; }
  // Its place in the variable table, and so in anything keyed by variable.
  [[nodiscard]] std::size_t index() const { return static_cast<std::size_t>(type) - 1; }
  // Whether the tested value of the station at 0-based position `s` is
  // there; of a held station, seen in its line without converting it.
  [[nodiscard]] bool present(const SurfRecord& record, std::size_t s) const { return !record.missing(tested, s); }
};

// The variables, in the order of their numbers 1, 2, ...: everything keyed
// by variable is sized by this count and named from this table.
inline constexpr std::size_t variable_count = 5;
const std::array<Variable, variable_count>& variables();

// The place in the variable table of the variable numbered var_type.
inline std::size_t index_of(std::int32_t var_type) { return static_cast<std::size_t>(var_type - 1); }

// Whether var_type is the number of a variable.
inline bool valid_var_type(std::int32_t var_type) {
  return var_type >= 1 && static_cast<std::size_t>(var_type) <= variable_count;
}

// The variables' numbers as the list file's report of a bad one says them:
// "1,2,3,4 or 5".
std::string numbers_text();
// Their option names, as the command line's help and errors say them,
// `before_last` between the last two: "wind, temperature, humidity, clouds
// or pressure" for " or ".
std::string names_text(std::string_view before_last);
// The dialogue's line for a variable: " Wind                1".
std::string menu_line(const Variable& variable);

// The variable of a valid var_type (1-5).
const Variable& variable(std::int32_t var_type);

}  // namespace palbrex::surfdat
