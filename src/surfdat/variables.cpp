/*
 * Keeps one constant table of the run's variables and builds from it the texts that list them.
 * Lookups turn a variable's number into a row by subtracting one, and the listing functions walk
 * the rows in order, so row order decides both. The rules the rows must keep are checked at
 * compile time, so an edit to the table that breaks one stops the build.
 */
#include "surfdat/variables.hpp"

namespace palbrex::surfdat {

namespace {

using enum StationValue;

constexpr double no_limit = std::numeric_limits<double>::infinity();

// A row with no range keeps the unbounded default. A row with one owned value still has a second,
// default-filled element, so its count must stay 1 or owned() would hand that element out as real.
// "pressure" is qualified because both enums have that name.
constexpr std::array<Variable, variable_count> table = {{
    {wind,
     "wind",
     "Wind",
     "Wind    ",
     "PALBREX: interpolate   Winds  in time for station ID ",
     "PALBREX: substitute   Winds  from neighbours, stn ID ",
     wind_speed,
     {{{wind_speed, Quantity::level, {0, no_limit}}, {wind_dir, Quantity::direction}}},
     2},
    {temp,
     "temperature",
     "Temperature",
     "Temp    ",
     "PALBREX: interpolate   Temps  in time for station ID ",
     "PALBREX: substitute   Temps  from neighbours, stn ID ",
     temperature,
     {{{temperature, Quantity::level}}},
     1},
    {rhum,
     "humidity",
     "Relative Humidity",
     "RHum    ",
     "PALBREX: interpolate    RH    in time for station ID ",
     "PALBREX: substitute    RH    from neighbours, stn ID ",
     rel_humidity,
     {{{rel_humidity, Quantity::level, {0, 100}}}},
     1},
    {cloud,
     "clouds",
     "Clouds",
     "Cloud   ",
     "PALBREX: interpolate   Cloud  in time for station ID ",
     "PALBREX: substitute   Cloud  from neighbours, stn ID ",
     cloud_cover,
     {{{cloud_cover, Quantity::level, {0, 10}}, {cloud_aux, Quantity::companion}}},
     2},
    {VarType::pressure,
     "pressure",
     "Pressure",
     "Pressure",
     "PALBREX: interpolate Pressure in time for station ID ",
     "PALBREX: substitute Pressure from neighbours, stn ID ",
     StationValue::pressure,
     {{{StationValue::pressure, Quantity::level}}},
     1},
}};

// A variable's number is its place in the table.
constexpr bool numbered_in_order() {
  for (std::size_t v = 0; v < variable_count; ++v) {
    if (static_cast<std::size_t>(table[v].type) != v + 1) return false;
  }
  return true;
}
static_assert(numbered_in_order(), "variables are numbered 1, 2, ... in table order");

// A variable's tested value is the first it owns, its level.
constexpr bool owns_tested_first() {
  for (const Variable& variable : table) {
    if (variable.owned_fields[0].value != variable.tested || variable.owned_fields[0].quantity != Quantity::level) {
      return false;
    }
  }
  return true;
}
static_assert(owns_tested_first(), "the tested value is owned first");

// The added comments fill the A53 field of their header line.
constexpr bool comments_fill_their_field() {
  for (const Variable& variable : table) {
    // The blanks inside the texts count towards the 53, so a changed word needs its padding
    // changed too.
    if (variable.added_comment.size() != 53 || variable.substituted_comment.size() != 53) return false;
  }
  return true;
}
static_assert(comments_fill_their_field(), "an added comment is 53 characters");

// The menu's names, padded, end in column 21; the number follows.
constexpr std::size_t menu_name_width = 20;

}  // namespace

const std::array<Variable, variable_count>& variables() { return table; }

// The index is not checked here: var_type must already satisfy valid_var_type. Number 3 gives
// table[2], humidity.
const Variable& variable(std::int32_t var_type) { return table[index_of(var_type)]; }

namespace {

// The items in order, `before_last` between the last two.
template <class Item>
std::string listed(Item&& item, std::string_view separator, std::string_view before_last) {
  std::string text;
  for (std::size_t v = 0; v < variable_count; ++v) {
    // The joining text goes in front of an item, so the first gets none; with five variables, v =
    // 4 takes `before_last`.
    if (v > 0) text += v + 1 == variable_count ? before_last : separator;
    text += item(table[v]);
  }
  return text;
}

}  // namespace

std::string numbers_text() {
  return listed([](const Variable& v) { return std::to_string(v.type); }, ",", " or ");
}

std::string names_text(std::string_view before_last) {
  return listed([](const Variable& v) { return std::string(v.option_name); }, ", ", before_last);
}

std::string menu_line(const Variable& variable) {
  std::string line = " " + std::string(variable.menu_name);
  // " Wind" is 5 characters and gets 16 blanks, which puts the number in column 22. A name over 20
  // characters would be cut; the longest now has 17.
  line.resize(1 + menu_name_width, ' ');
  return line + std::to_string(variable.type);
}

}  // namespace palbrex::surfdat
