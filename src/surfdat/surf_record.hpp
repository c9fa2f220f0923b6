#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

// Capacity of every per-station array.
inline constexpr int max_stations = 20;

// The sentinel of a missing observation; a value is missing exactly when it
// equals it.
namespace missing_value {
inline constexpr std::int32_t integer = 9999;
inline constexpr float real = 9999.0F;
}  // namespace missing_value

inline bool is_missing(std::int32_t value) { return value == missing_value::integer; }
inline bool is_missing(float value) { return value == missing_value::real; }

// The eight values of one station, in file order.
struct StationObs {
  float wind_speed = 0;
  float wind_dir = 0;  // degrees
  std::int32_t cloud_aux = 0;
  std::int32_t cloud_cover = 0;
  float temperature = 0;
  std::int32_t rel_humidity = 0;
  float pressure = 0;
  std::int32_t obs_code = 0;
};

// The bit of the station at 1-based position `stn_index` in a set of stations.
inline std::uint32_t station_bit(std::int32_t stn_index) { return std::uint32_t{1} << (stn_index - 1); }
inline constexpr std::uint32_t every_station = (std::uint32_t{1} << max_stations) - 1;

// The bit of each of a station's eight values, in file order, in a set of
// values.
namespace value_bit {
inline constexpr std::uint8_t wind_speed = 1U << 0;
inline constexpr std::uint8_t wind_dir = 1U << 1;
inline constexpr std::uint8_t cloud_aux = 1U << 2;
inline constexpr std::uint8_t cloud_cover = 1U << 3;
inline constexpr std::uint8_t temperature = 1U << 4;
inline constexpr std::uint8_t rel_humidity = 1U << 5;
inline constexpr std::uint8_t pressure = 1U << 6;
inline constexpr std::uint8_t obs_code = 1U << 7;
}  // namespace value_bit
inline constexpr std::uint8_t every_value = 0xFF;

// Station lines of a time step kept as the text they were read as, because
// they are already exactly as wrs would write them for their values, and
// written from that text again. Their values are not converted: whoever
// needs one reads it from the text (Field::real_value and the like). A value
// set anew is kept in the record and marked (SurfRecord::value_changed); the
// line is then written with just that value written anew in its columns.
struct HeldLines {
  std::uint32_t stations = 0;  // station_bit of each station held
  std::array<std::array<char, station_line_width>, max_stations> text;
  // Of each held station, the values (value_bit) set since it was read.
  std::array<std::uint8_t, max_stations> changed{};

  // The time line likewise, written again as it was read; whoever sets the
  // time fields otherwise sets its width to 0. Its width; 0 when it is not
  // held. The fields as read, in the order of the line.
  std::size_t time_width = 0;
  std::array<char, subhourly_time_line_width> time_text;
  std::array<std::int32_t, 8> time_read;
};

// One time step: its time stamp and the values of every station, in header
// order, as parallel arrays. Hourly files keep year, day and hour in the
// end_ fields.
struct SurfRecord {
  template <class T>
  using PerStation = std::array<T, max_stations>;

  std::int32_t beg_year = 0;
  std::int32_t beg_jday = 0;
  std::int32_t beg_hour = 0;
  std::int32_t beg_sec = 0;
  std::int32_t end_year = 0;
  std::int32_t end_jday = 0;
  std::int32_t end_hour = 0;
  std::int32_t end_sec = 0;

  PerStation<float> wind_speed{};
  PerStation<float> wind_dir{};
  PerStation<std::int32_t> cloud_aux{};
  PerStation<std::int32_t> cloud_cover{};
  PerStation<float> temperature{};
  PerStation<std::int32_t> rel_humidity{};
  PerStation<float> pressure{};
  PerStation<std::int32_t> obs_code{};

  // The stations whose line is exactly as wrs would write it are held as
  // that text; the arrays above hold only their values set since.
  HeldLines held;

  // Whether the station at 0-based position `s` is held, and its line.
  [[nodiscard]] bool holds(std::size_t s) const { return (held.stations >> s & 1U) != 0; }
  [[nodiscard]] std::string_view held_line(std::size_t s) const { return {held.text[s].data(), held.text[s].size()}; }
  // Whether the value `bit` (value_bit) of that station is the one its held
  // line shows, not one in the arrays.
  [[nodiscard]] bool in_held_line(std::size_t s, std::uint8_t bit) const {
    return holds(s) && (held.changed[s] & bit) == 0;
  }
  // Whoever sets a value in the arrays calls this: of a held station the
  // value is then the one set, written anew in its columns.
  void value_changed(std::size_t s, std::uint8_t bit) {
    if (holds(s)) held.changed[s] |= bit;
  }

  // The time fields in the order of the time line: for hourly files year,
  // day and hour, then zeros.
  [[nodiscard]] std::array<std::int32_t, 8> time_line_fields(bool subhourly) const;
  void set_time_line_fields(bool subhourly, const std::array<std::int32_t, 8>& fields);

  // The values of the station at 1-based position `stn_index` as the arrays
  // hold them.
  [[nodiscard]] StationObs station(std::int32_t stn_index) const;
  void set_station(std::int32_t stn_index, const StationObs& obs);

  // Takes the time fields (when `with_time`; not the seconds, which a read
  // starts at 0) and the stations from 1-based position `stn_index` on,
  // held or not, from `other`.
  void keep_from(const SurfRecord& other, std::int32_t stn_index, bool with_time);
  // Gives the station at 1-based position `stn_index`, if held, all its
  // values, and holds its text no longer: it is written from its values.
  void release_held(std::int32_t stn_index);
  // The same for every station from that position on.
  void release_held_from(std::int32_t stn_index);
};

// Inline: a time line is converted and compared on every time step, its
// fields best kept in registers.
inline std::array<std::int32_t, 8> SurfRecord::time_line_fields(bool subhourly) const {
  if (subhourly) return {beg_year, beg_jday, beg_hour, beg_sec, end_year, end_jday, end_hour, end_sec};
  return {end_year, end_jday, end_hour, 0, 0, 0, 0, 0};
}

inline void SurfRecord::set_time_line_fields(bool subhourly, const std::array<std::int32_t, 8>& f) {
  if (subhourly) {
    beg_year = f[0];
    beg_jday = f[1];
    beg_hour = f[2];
    beg_sec = f[3];
    end_year = f[4];
    end_jday = f[5];
    end_hour = f[6];
    end_sec = f[7];
  } else {
    end_year = f[0];
    end_jday = f[1];
    end_hour = f[2];
  }
}

// The variable a run fills.
enum VarType : std::int32_t { wind = 1, temp = 2, rhum = 3, cloud = 4, pressure = 5 };

}  // namespace palbrex::surfdat
