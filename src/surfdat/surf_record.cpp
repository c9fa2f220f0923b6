/*
 * Moves station values between the arrays and the held line text. For a held station the arrays
 * are current only in values marked changed, so release_held comes before any use of station()
 * that needs all eight. keep_from passes text and marks on together, unconverted.
 */
#include "surfdat/surf_record.hpp"

#include <string_view>

#include "surfdat/written_layout.hpp"

namespace palbrex::surfdat {

StationObs SurfRecord::station(std::int32_t stn_index) const {
  auto i = static_cast<std::size_t>(stn_index - 1);
  return {wind_speed[i],  wind_dir[i],     cloud_aux[i], cloud_cover[i],
          temperature[i], rel_humidity[i], pressure[i],  obs_code[i]};
}

// Leaves the held marks alone: for a held station, unmarked values still come from its line.
void SurfRecord::set_station(std::int32_t stn_index, const StationObs& obs) {
  auto i = static_cast<std::size_t>(stn_index - 1);
  wind_speed[i] = obs.wind_speed;
  wind_dir[i] = obs.wind_dir;
  cloud_aux[i] = obs.cloud_aux;
  cloud_cover[i] = obs.cloud_cover;
  temperature[i] = obs.temperature;
  rel_humidity[i] = obs.rel_humidity;
  pressure[i] = obs.pressure;
  obs_code[i] = obs.obs_code;
}

void SurfRecord::release_held(std::int32_t stn_index) {
  std::uint32_t bit = station_bit(stn_index);
  if ((held.stations & bit) == 0) return;
  const auto s = static_cast<std::size_t>(stn_index - 1);
  // Only values not set since are taken from the text: with changed 0x01 the mask is 0xFE, and the
  // wind speed in the array stays.
  read_written_values(held_line(s), static_cast<std::uint8_t>(~held.changed[s]), *this, s);
  held.changed[s] = 0;
  held.stations &= ~bit;
}

void SurfRecord::keep_from(const SurfRecord& other, std::int32_t stn_index, bool with_time) {
  if (with_time) {
    held.time_width = 0;
    beg_year = other.beg_year;
    beg_jday = other.beg_jday;
    beg_hour = other.beg_hour;
    end_year = other.end_year;
    end_jday = other.end_jday;
    end_hour = other.end_hour;
  }
  for (; stn_index <= max_stations; ++stn_index) {
    auto i = static_cast<std::size_t>(stn_index - 1);
    std::uint32_t bit = station_bit(stn_index);
    set_station(stn_index, other.station(stn_index));
    held.text[i] = other.held.text[i];
    held.changed[i] = other.held.changed[i];
    // The bit is replaced, not merged, so a station not held in other stops being held here.
    held.stations = (held.stations & ~bit) | (other.held.stations & bit);
  }
}

void SurfRecord::release_held_from(std::int32_t stn_index) {
  for (; stn_index <= max_stations; ++stn_index) release_held(stn_index);
}
}  // namespace palbrex::surfdat
