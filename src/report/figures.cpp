/*
 * Turns numbers and time stamps into the pieces of text that both report forms put together.
 */
#include "report/figures.hpp"

#include <array>
#include <charconv>

namespace palbrex::report {

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string one_decimal(std::int64_t tenths) {
  std::string text = std::to_string(tenths / 10);
  text += '.';
  // Holds for counts from 0 up; a negative remainder would give a character below '0'.
  text += static_cast<char>('0' + tenths % 10);
  return text;
}

std::string joined(std::span<const std::int64_t> numbers, char separator) {
  std::string text;
  for (std::int64_t n : numbers) {
    // Each number adds at least one digit, so the text is empty only before the first.
    if (!text.empty()) text += separator;
    std::array<char, 24> digits{};
    auto end = std::to_chars(digits.begin(), digits.end(), n).ptr;
    text.append(digits.begin(), end);
  }
  return text;
}

std::string stamp_text(const TimeStamp& stamp, bool subhourly) {
  std::array<std::int64_t, 4> fields = {stamp.year, stamp.jday, stamp.hour, stamp.sec};
  return joined(std::span(fields).first(subhourly ? 4 : 3), ' ');
}

}  // namespace palbrex::report
