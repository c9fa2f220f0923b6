/*
 * Turns the text of option values into numbers, leaving failure to the caller to report. The list
 * reader cuts its text at commas and hands the pieces in turn to a reader of the signature the
 * other two functions share, stopping at the first piece refused or repeated.
 */
#include "control/option_values.hpp"

#include <algorithm>
#include <charconv>

#include "surfdat/variables.hpp"

namespace palbrex::control {

bool whole_number(std::string_view text, std::int32_t& value) {
  // from_chars takes a minus but no plus, so one plus is dropped; in "+-5" it stays and makes the
  // parse fail.
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [stop, fault] = std::from_chars(text.data(), end, value);
  return fault == std::errc() && stop == end;
}

bool variable_type(std::string_view text, std::int32_t& var_type) {
  for (const surfdat::Variable& v : surfdat::variables()) {
    if (text == v.option_name) {
      var_type = v.type;
      return true;
    }
  }
  return whole_number(text, var_type) && surfdat::valid_var_type(var_type);
}

std::string list_of(std::string_view text, std::vector<std::int32_t>& values, std::string_view what,
                    bool (*item)(std::string_view, std::int32_t&)) {
  values.clear();
  if (text == "all") return {};
  for (std::size_t start = 0;;) {
    std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view one = text.substr(start, comma - start);
    std::int32_t value = 0;
    if (!item(one, value)) return std::string(what) + ", not '" + std::string(one) + "'";
    // Values are compared, not spellings: "3,+3" read by whole_number is a duplicate.
    if (std::find(values.begin(), values.end(), value) != values.end()) {
      std::string error = "'";  // built up: GCC 12 warns wrongly of "x" + string here
      error += one;
      return error + "' is given twice";
    }
    values.push_back(value);
    if (comma == text.size()) return {};
    start = comma + 1;
  }
}

}  // namespace palbrex::control
