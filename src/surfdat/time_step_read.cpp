#include "surfdat/time_step_read.hpp"

#include <cstring>

#include "surfdat/plain_values.hpp"
#include "surfdat/written_layout.hpp"

namespace palbrex::surfdat {

bool read_time_line(std::string_view line, bool subhourly, SurfRecord& record) {
  PlainValues values(line);
  if (subhourly) {
    std::int32_t t[8];
    for (std::int32_t& value : t) {
      if (!values.next(value)) return false;
    }
    if (!values.at_end()) return false;
    record.beg_year = t[0];
    record.beg_jday = t[1];
    record.beg_hour = t[2];
    record.beg_sec = t[3];
    record.end_year = t[4];
    record.end_jday = t[5];
    record.end_hour = t[6];
    record.end_sec = t[7];
  } else {
    std::int32_t year = 0;
    std::int32_t jday = 0;
    std::int32_t hour = 0;
    if (!(values.next(year) && values.next(jday) && values.next(hour) && values.at_end())) return false;
    record.end_year = year;
    record.end_jday = jday;
    record.end_hour = hour;
  }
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
    StationObs obs = written_layout_values(line);
    record.set_station(stn_index, obs);
    record.held.values_read[at] = obs;
  }
  std::memcpy(record.held.text[at].data(), line.data(), station_line_width);
  record.held.stations |= bit;
  return true;
}

}  // namespace palbrex::surfdat
