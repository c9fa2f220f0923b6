#include "surfdat/time_step_read.hpp"

#include <array>
#include <cstring>
#include <optional>

#include "surfdat/field_text.hpp"
#include "surfdat/plain_values.hpp"
#include "surfdat/written_layout.hpp"
#include "surfdat/written_time_line.hpp"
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
// the time line before it (`before`), which was found in the written layout:
// only the hour field is new, and the line is in the layout when that field
// is what I4 writes and does not run into the day's last digit. Nothing
// when the line is not such a line.
std::optional<std::int32_t> hour_of_held_day(std::string_view line, const HeldLines& held) {
  constexpr std::size_t year_day = hourly_time_fields[2].offset;
  if (line.size() != hourly_time_line_width || held.time_width != hourly_time_line_width ||
      std::memcmp(line.data(), held.time_text.data(), year_day) != 0) {
    return std::nullopt;
  }
  const char* hour = line.data() + year_day;
  // Most often the hour after the one before, compared with its text whole.
  const std::int32_t next = held.time_read[2] + 1;
  if (next >= 0 && next < static_cast<std::int32_t>(table_hours) &&
      std::memcmp(hour, hour_texts[static_cast<std::size_t>(next)].data(), integer_width) == 0) {
    return next;
  }
  if (hour[0] != ' ' || !written_integer<integer_width>(hour)) return std::nullopt;
  return integer_field_value<integer_width>(hour);
}

void take_hour_of_held_day(std::string_view line, std::int32_t hour, const HeldLines& before, SurfRecord& record) {
  HeldLines& held = record.held;
  held.time_width = hourly_time_line_width;
  std::memcpy(held.time_text.data(), line.data(), hourly_time_line_width);
  held.time_read = before.time_read;
  held.time_read[2] = hour;
  record.set_time_line_fields(false, held.time_read);
}

// A line in the written layout is held as its text, its values unconverted.
[[gnu::always_inline]] inline void hold_station_line(std::string_view line, std::int32_t s, SurfRecord& record) {
  const auto at = static_cast<std::size_t>(s);
  std::memcpy(record.held.text[at].data(), line.data(), station_line_width);
  record.held.changed[at] = 0;
  record.held.stations |= station_bit(s + 1);
}

}  // namespace

bool read_next_hour_of_held_day(textio::Unit& file, const SurfRecord* before, SurfRecord& record) {
  const HeldLines& held_before = before != nullptr ? before->held : record.held;
  std::string_view line;
  std::optional<std::int32_t> hour;
  auto continues = [&](std::string_view text) {
    hour = hour_of_held_day(text, held_before);
    return hour.has_value();
  };
  if (!file.read_line_of_width(hourly_time_line_width, continues, line)) return false;
  take_hour_of_held_day(line, *hour, held_before, record);
  return true;
}

bool read_next_station_line_in_layout(textio::Unit& file, std::int32_t s, SurfRecord& record) {
  std::string_view line;
  if (!file.read_line_of_width(station_line_width, in_written_layout, line)) return false;
  hold_station_line(line, s, record);
  return true;
}

void read_formatted_time_step(std::string_view text, bool subhourly, std::int32_t n_stations, SurfRecord& record) {
  const std::size_t time_width = time_line_width(subhourly);
  read_written_time_line(text.substr(0, time_width), subhourly, record.held.time_read);
  copy_time_line(record.held.time_text.data(), text.data(), subhourly);
  record.held.time_width = time_width;
  record.beg_sec = 0;
  record.end_sec = 0;
  record.set_time_line_fields(subhourly, record.held.time_read);
  std::size_t at = time_width + line_end_width;
  for (std::int32_t s = 0; s < n_stations; ++s, at += station_line_width + line_end_width) {
    hold_station_line(text.substr(at, station_line_width), s, record);
  }
}

bool read_time_line(std::string_view line, bool subhourly, SurfRecord& record) {
  if (time_line_in_written_layout(line, subhourly)) {
    // Read straight into place: its fields are stored and loaded one by one.
    read_written_time_line(line, subhourly, record.held.time_read);
    copy_time_line(record.held.time_text.data(), line.data(), subhourly);
    record.held.time_width = line.size();
    record.set_time_line_fields(subhourly, record.held.time_read);
    return true;
  }
  std::array<std::int32_t, 8> fields{};
  PlainValues values(line);
  for (std::size_t k = 0; k < (subhourly ? 8U : 3U); ++k) {
    if (!values.next(fields[k])) return false;
  }
  if (!values.at_end()) return false;
  record.held.time_width = 0;
  record.set_time_line_fields(subhourly, fields);
  return true;
}

bool read_station_line(std::string_view line, std::int32_t s, SurfRecord& record) {
  if (in_written_layout(line)) {
    hold_station_line(line, s, record);
    return true;
  }
  StationObs obs;
  if (!read_station_values(line, obs)) return false;
  record.set_station(s + 1, obs);
  record.held.stations &= ~station_bit(s + 1);
  return true;
}

}  // namespace palbrex::surfdat
