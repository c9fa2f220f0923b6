#include "surfdat/time_step_read.hpp"

#include <array>
#include <cstring>

#include "surfdat/field_text.hpp"
#include "surfdat/plain_values.hpp"
#include "surfdat/written_layout.hpp"
#include "surfdat/written_time_line.hpp"

namespace palbrex::surfdat {

namespace {

// An hourly time line whose year and day columns are those of the time line
// the record holds, which was found in the written layout: only the hour
// field is new, and the line is in the layout when that field is what I4
// writes and does not run into the day's last digit.
bool read_hour_of_held_day(std::string_view line, SurfRecord& record) {
  HeldLines& held = record.held;
  constexpr std::size_t year_day = hourly_time_fields[2].offset;
  const char* hour = line.data() + year_day;
  if (line.size() != hourly_time_line_width || held.time_width != hourly_time_line_width ||
      std::memcmp(line.data(), held.time_text.data(), year_day) != 0 || hour[0] != ' ' ||
      !written_integer<integer_width>(hour)) {
    return false;
  }
  held.time_read[2] = integer_field_value<integer_width>(hour);
  std::memcpy(held.time_text.data() + year_day, hour, integer_width);
  record.set_time_line_fields(false, held.time_read);
  return true;
}

}  // namespace

bool read_time_line(std::string_view line, bool subhourly, SurfRecord& record) {
  if (!subhourly && read_hour_of_held_day(line, record)) return true;
  if (time_line_in_written_layout(line, subhourly)) {
    // Read straight into place: its fields are stored and loaded one by one.
    read_written_time_line(line, subhourly, record.held.time_read);
    // Of a width known here, so that the copy is a few stores.
    if (subhourly) {
      std::memcpy(record.held.time_text.data(), line.data(), subhourly_time_line_width);
    } else {
      std::memcpy(record.held.time_text.data(), line.data(), hourly_time_line_width);
    }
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
  const std::int32_t stn_index = s + 1;
  const std::uint32_t bit = station_bit(stn_index);
  const auto at = static_cast<std::size_t>(s);
  if (!in_written_layout(line)) {
    StationObs obs;
    if (!read_station_values(line, obs)) return false;
    record.set_station(stn_index, obs);
    record.held.stations &= ~bit;
    return true;
  }
  if ((record.wanted & bit) != 0) {
    // The values not wanted keep what they held before, here and as read.
    StationObs obs = record.station(stn_index);
    read_written_values(line, record.wanted_values, obs);
    record.set_station(stn_index, obs);
    record.held.values_read[at] = obs;
  }
  std::memcpy(record.held.text[at].data(), line.data(), station_line_width);
  record.held.stations |= bit;
  return true;
}

}  // namespace palbrex::surfdat
