/*
 * Builds the small pieces of text that the report forms put together: numbers, lists, fill figures
 * and time stamps. Counts are turned into digits with whole-number arithmetic, and the clock times
 * go through the calendar's day count. Nothing is kept between calls.
 */
#include "report/figures.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "report/calendar.hpp"

namespace palbrex::report {

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// Expects zero or more, since a negative remainder would not give a digit. 5 gives "0.5".
std::string one_decimal(std::int64_t tenths) {
  std::string text = std::to_string(tenths / 10);
  text += '.';
  text += static_cast<char>('0' + tenths % 10);
  return text;
}

std::string joined(std::span<const std::int64_t> numbers, char separator) {
  std::string text;
  for (std::int64_t n : numbers) {
    // Each number writes at least one digit, so the text is empty only before the first. 24
    // characters hold any 64-bit number with its sign.
    if (!text.empty()) text += separator;
    std::array<char, 24> digits{};
    auto end = std::to_chars(digits.begin(), digits.end(), n).ptr;
    text.append(digits.begin(), end);
  }
  return text;
}

std::vector<FillFigure> fill_figures(const gapfill::StretchTally& f, bool substitutes) {
  std::vector<FillFigure> figures = {{"fillable_gaps", "filled gaps", f.gaps_filled},
                                     {"fillable_steps", "filled steps", f.steps_filled},
                                     {"left_gaps", "left gaps", f.gaps_left},
                                     {"left_steps", "left steps", f.steps_left}};
  // Added at the end, so the first four columns keep their places with or without substitution.
  if (substitutes) {
    figures.push_back({"substitutable_gaps", "substituted gaps", f.gaps_substituted});
    figures.push_back({"substitutable_steps", "substituted steps", f.steps_substituted});
  }
  return figures;
}

std::string fill_clause(const Inventory& inventory) {
  if (!inventory.hour_limit) return "";
  std::vector<std::string> parts;
  if (!inventory.hour_limit->empty()) parts.push_back("hour limit " + *inventory.hour_limit);
  if (!inventory.substitute.empty()) parts.push_back("substitution of up to " + inventory.substitute + " time steps");
  std::string clause = ", with what ";
  // With both rules, limit 4 and up to 48 steps, this reads ", with what hour limit 4 and
  // substitution of up to 48 time steps would fill".
  for (std::size_t i = 0; i < parts.size(); ++i) clause += (i > 0 ? " and " : "") + parts[i];
  return clause + " would fill";
}

std::string clock_text(const TimeStamp& stamp) {
  std::int64_t seconds = seconds_of(stamp);
  // Rounding down keeps the time of day within 0 to 86399 even for negative seconds. 86400 gives
  // day 1 and time 0, and a time of 5025 gives 01:23:45.
  std::int64_t day = floor_div(seconds, 86400);
  std::int64_t of_day = seconds - day * 86400;
  CalendarDate date = date_of_day(day);
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(date.year),
                date.month, date.day, static_cast<int>(of_day / 3600), static_cast<int>(of_day % 3600 / 60),
                static_cast<int>(of_day % 60));
  return text.data();
}

std::string stamp_text(const TimeStamp& stamp, bool subhourly) {
  std::array<std::int64_t, 4> fields = {stamp.year, stamp.jday, stamp.hour, stamp.sec};
  // The seconds stand last in the array, so leaving them out only shortens the view.
  return joined(std::span(fields).first(subhourly ? 4 : 3), ' ');
}

}  // namespace palbrex::report
