#pragma once

#include <array>
#include <cstdint>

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

  // The values of the station at 1-based position `stn_index`.
  [[nodiscard]] StationObs station(std::int32_t stn_index) const;
};

// The variable a run fills.
enum VarType : std::int32_t { wind = 1, temp = 2, rhum = 3, cloud = 4, pressure = 5 };

inline bool valid_var_type(std::int32_t var_type) { return var_type >= wind && var_type <= pressure; }

}  // namespace palbrex::surfdat
