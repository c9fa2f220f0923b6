#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "surfdat/field_text.hpp"
#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

// The values of a station line in the written layout (see
// in_written_layout), read from their columns as the general rules read
// them, without the line being checked again.

// An F8.3 field: its digits in thousandths, at most 9999999, divided by
// 10^3 with one rounding, as the general rules convert a plain decimal.
inline float real_field(const char* field) {
  // The four columns before the point and the four from it (the point reads
  // as a zero digit) are the integer part and the thousandths.
  static_assert(real_width == 8 && real_decimals == 3);
  std::array<FieldDigits, 2> parts = four_column_pair_digits(field);
  float magnitude = thousandths_to_float(parts[0].number * 1000 + parts[1].number);
  return parts[0].minus ? -magnitude : magnitude;
}

// An F8.3 field in thousandths, as its digits write them: the value
// real_field reads, times 1000, exactly.
inline std::int32_t real_field_thousandths(const char* field) {
  static_assert(real_width == 8 && real_decimals == 3);
  std::array<FieldDigits, 2> parts = four_column_pair_digits(field);
  const std::int32_t magnitude = parts[0].number * 1000 + parts[1].number;
  return parts[0].minus ? -magnitude : magnitude;
}

inline std::int32_t integer_field(const char* field) { return integer_field_value<integer_width>(field); }

inline float real_in_written_layout(std::string_view station_line, StationValue value) {
  return real_field(station_line.data() + columns_of(value).offset);
}

inline std::int32_t integer_in_written_layout(std::string_view station_line, StationValue value) {
  return integer_field(station_line.data() + columns_of(value).offset);
}

// Whether the value is the missing value, without converting it: the
// layout writes 9999 as "9999" and 9999.0 as "9999.000", and no other value
// of the field as either.
inline bool missing_in_written_layout(std::string_view station_line, StationValue value) {
  const char* text = station_line.data() + columns_of(value).offset;
  // Compared at a width known here: a load and a compare each.
  if (is_real(value)) return std::memcmp(text, missing_text(ValueKind::real).data(), real_width) == 0;
  return std::memcmp(text, missing_text(ValueKind::integer).data(), integer_width) == 0;
}

}  // namespace palbrex::surfdat
