#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

// Whether a station line is byte for byte what wrs writes for the values
// the general free-format rules read from it, so that it may be copied
// instead of converted and formatted again.
bool in_written_layout(std::string_view station_line);

// The values `values` (value_bit) of a line in that layout, read from their
// columns as the general rules read them into those of the station at
// 0-based position `s` of `record`; the others are left as they are.
void read_written_values(std::string_view station_line, std::uint8_t values, SurfRecord& record, std::size_t s);

// The value at `position` (0-7, in StationObs order) of a line in that
// layout, as the general rules read it.
float real_in_written_layout(std::string_view station_line, std::size_t position);
std::int32_t integer_in_written_layout(std::string_view station_line, std::size_t position);

// Whether the value at `position` in a line in that layout is the missing
// value, without converting it: the layout writes 9999 as "9999" and 9999.0
// as "9999.000", and no other value of the field as either.
inline bool missing_in_written_layout(std::string_view station_line, std::size_t position) {
  const LineField& field = station_fields[position];
  const char* text = station_line.data() + field.offset;
  // Compared at a width known here: a load and a compare each.
  if (field.width == real_width) return std::memcmp(text, "9999.000", real_width) == 0;
  return std::memcmp(text, "9999", integer_width) == 0;
}

}  // namespace palbrex::surfdat
