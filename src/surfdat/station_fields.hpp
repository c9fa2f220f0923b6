#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace palbrex::surfdat {

// The eight values of a station line, in file order. Everything that
// stores, reads, writes, checks or names a station's values is made from
// the table below: the line's format and columns, the value bits, the
// loops of the fast paths and the names of the change log.
enum class StationValue : std::uint8_t {
  wind_speed,
  wind_dir,
  cloud_aux,
  cloud_cover,
  temperature,
  rel_humidity,
  pressure,
  obs_code,
};

enum class ValueKind : std::uint8_t { real, integer };

struct StationField {
  StationValue value;
  std::string_view name;  // as the change log names it
  ValueKind kind;
  int width;     // Fw.d or Iw, after one blank column
  int decimals;  // of a real
};

inline constexpr std::size_t station_value_count = 8;

inline constexpr std::array<StationField, station_value_count> station_field_table = {{
    {StationValue::wind_speed, "wind_speed", ValueKind::real, 8, 3},
    {StationValue::wind_dir, "wind_dir", ValueKind::real, 8, 3},
    {StationValue::cloud_aux, "cloud_aux", ValueKind::integer, 4, 0},
    {StationValue::cloud_cover, "cloud_cover", ValueKind::integer, 4, 0},
    {StationValue::temperature, "temperature", ValueKind::real, 8, 3},
    {StationValue::rel_humidity, "rel_humidity", ValueKind::integer, 4, 0},
    {StationValue::pressure, "pressure", ValueKind::real, 8, 3},
    {StationValue::obs_code, "obs_code", ValueKind::integer, 4, 0},
}};

constexpr std::size_t index_of(StationValue value) { return static_cast<std::size_t>(value); }
constexpr const StationField& field_of(StationValue value) { return station_field_table[index_of(value)]; }
constexpr bool is_real(StationValue value) { return field_of(value).kind == ValueKind::real; }

static_assert(
    [] {
      for (std::size_t i = 0; i < station_value_count; ++i) {
        if (index_of(station_field_table[i].value) != i) return false;
      }
      return true;
    }(),
    "the table of station values follows the order of StationValue");

// The missing value: 9999 for an integer, 9999.0 for a real; a value is
// missing exactly when it equals it.
namespace missing_value {
inline constexpr std::int32_t integer = 9999;
inline constexpr float real = 9999.0F;
}  // namespace missing_value

inline bool is_missing(std::int32_t value) { return value == missing_value::integer; }
inline bool is_missing(float value) { return value == missing_value::real; }

// Each value's bit in a set of a station's values.
constexpr std::uint8_t value_bit(StationValue value) { return static_cast<std::uint8_t>(1U << index_of(value)); }
inline constexpr std::uint8_t every_value = (1U << station_value_count) - 1;

// Values of one kind are stored side by side: a value's place among those
// of its kind.
constexpr std::size_t slot_of(StationValue value) {
  std::size_t slot = 0;
  for (std::size_t i = 0; i < index_of(value); ++i) {
    if (station_field_table[i].kind == field_of(value).kind) ++slot;
  }
  return slot;
}
constexpr std::size_t count_of(ValueKind kind) {
  std::size_t count = 0;
  for (const StationField& field : station_field_table) count += field.kind == kind ? 1 : 0;
  return count;
}
inline constexpr std::size_t real_value_count = count_of(ValueKind::real);
inline constexpr std::size_t integer_value_count = count_of(ValueKind::integer);

// Calls visit(std::integral_constant<StationValue, v>) for every value v
// in file order: each call knows its field when the program is built, so
// the loops of the fast paths unroll into straight code.
template <class Visit>
constexpr void for_each_station_value(Visit&& visit) {
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (visit(std::integral_constant<StationValue, static_cast<StationValue>(i)>{}), ...);
  }(std::make_index_sequence<station_value_count>{});
}

}  // namespace palbrex::surfdat
