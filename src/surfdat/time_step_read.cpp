#include "surfdat/time_step_read.hpp"

#include <array>
#include <cstring>
#include <optional>

#include "surfdat/field_text.hpp"
#include "surfdat/plain_values.hpp"
#include "surfdat/written_layout.hpp"
#include "surfdat/written_time_line.hpp"
#include "textio/lines_ahead.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

namespace {

// What I4 writes for each hour a day can go on to: "   0" to "  99".
constexpr std::size_t table_hours = 100;
constexpr std::array<std::array<char, integer_width>, table_hours> hour_texts = [] {
  std::array<std::array<char, integer_width>, table_hours> texts{};
  for (std::size_t hour = 0; hour < table_hours; ++hour) {
    texts[hour] = {' ', ' ', hour < 10 ? ' ' : static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10)};
  }
  return texts;
}();

// The hour of an hourly time line whose year and day columns are those of
// the held time line of `before`: only the hour field is new, and the line
// is in the layout when that field is what I4 writes and does not run into
// the day's last digit. Nothing when the line is not such a line.
std::optional<std::int32_t> hour_of_held_day(std::string_view line, const SurfRecord& before) {
  constexpr std::size_t year_day = hourly_time_fields[2].offset;
  std::string_view held = before.held_time_line();
  if (line.size() != hourly_time_line_width || held.size() != hourly_time_line_width ||
      std::memcmp(line.data(), held.data(), year_day) != 0) {
    return std::nullopt;
  }
  const char* hour = line.data() + year_day;
  // Most often the hour after the one before, compared with its text whole.
  const std::int32_t next = before.time().end_hour + 1;
  if (next >= 0 && next < static_cast<std::int32_t>(table_hours) &&
      std::memcmp(hour, hour_texts[static_cast<std::size_t>(next)].data(), integer_width) == 0) {
    return next;
  }
  if (hour[0] != ' ' || !written_integer<integer_width>(hour)) return std::nullopt;
  return integer_field_value<integer_width>(hour);
}

bool take_time_line(textio::LinesAhead& ahead, bool subhourly, const SurfRecord& before, SurfRecord& record) {
  std::string_view line;
  if (!subhourly) {
    std::optional<std::int32_t> hour;
    auto continues = [&](std::string_view text) {
      hour = hour_of_held_day(text, before);
      return hour.has_value();
    };
    if (ahead.take(hourly_time_line_width, continues, line)) {
      record.hold_next_hour(line, before, *hour);
      return true;
    }
  }
  auto in_layout = [subhourly](std::string_view text) { return time_line_in_written_layout(text, subhourly); };
  if (!ahead.take(time_line_width(subhourly), in_layout, line)) return false;
  record.hold_time_line(line, subhourly);
  return true;
}

// Always inline, the cursor a copy of its own: the loop of reading most
// time steps, kept in registers.
[[gnu::always_inline]] inline std::int32_t take_station_lines(textio::LinesAhead& ahead, std::int32_t s,
                                                              std::int32_t n_stations, SurfRecord& record) {
  const std::int32_t first = s;
  textio::LinesAhead lines = ahead;
  auto in_layout = [](std::string_view text) { return in_written_layout(text); };
  for (std::string_view line; s < n_stations && lines.take(station_line_width, in_layout, line); ++s) {
    record.hold_line(static_cast<std::size_t>(s), line);
  }
  ahead = lines;
  return s - first;
}

}  // namespace

std::int32_t take_time_step_in_layout(textio::Unit& file, const StepLayout& layout, const SurfRecord* before,
                                      SurfRecord& record) {
  textio::LinesAhead ahead = file.lines_ahead();
  std::int32_t taken = 0;
  if (take_time_line(ahead, layout.subhourly, before != nullptr ? *before : record, record)) {
    taken = 1 + take_station_lines(ahead, 0, layout.n_stations, record);
  }
  file.take(ahead);
  return taken;
}

std::int32_t take_station_lines_in_layout(textio::Unit& file, std::int32_t s, std::int32_t n_stations,
                                          SurfRecord& record) {
  textio::LinesAhead ahead = file.lines_ahead();
  const std::int32_t taken = take_station_lines(ahead, s, n_stations, record);
  file.take(ahead);
  return taken;
}

void read_formatted_time_step(std::string_view text, const StepLayout& layout, SurfRecord& record) {
  record.zero_seconds();
  record.hold_time_step(text, layout);
}

bool read_time_line(std::string_view line, bool subhourly, SurfRecord& record) {
  if (time_line_in_written_layout(line, subhourly)) {
    record.hold_time_line(line, subhourly);
    return true;
  }
  std::array<std::int32_t, 8> fields{};
  PlainValues values(line);
  for (std::size_t k = 0; k < (subhourly ? 8U : 3U); ++k) {
    if (!values.next(fields[k])) return false;
  }
  if (!values.at_end()) return false;
  record.set_time_line_fields(subhourly, fields);
  return true;
}

bool read_station_line(std::string_view line, std::int32_t s, SurfRecord& record) {
  const auto at = static_cast<std::size_t>(s);
  if (in_written_layout(line)) {
    record.hold_line(at, line);
    return true;
  }
  StationObs obs;
  if (!read_station_values(line, obs)) return false;
  record.set_station(at, obs);
  return true;
}

}  // namespace palbrex::surfdat
