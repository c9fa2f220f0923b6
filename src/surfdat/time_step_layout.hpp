#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace palbrex::surfdat {

// The columns of the lines wrs writes: time line (3I4) or
// (3I4,I5,3X,3I4,I5), station line (1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,
// 1X,I4,1X,F8.3,1X,I4). The fast paths place and check fields by these; the
// general path takes the same layout from the formats.
struct LineField {
  std::size_t offset;  // 0-based column of the field's first character
  int width;
};

inline constexpr int real_width = 8;  // F8.3
inline constexpr int real_decimals = 3;
inline constexpr int integer_width = 4;  // I4

inline constexpr std::size_t station_line_width = 56;
inline constexpr std::size_t station_values = 8;
// In StationObs order: reals are F8.3, integers I4, each after one blank.
inline constexpr std::array<LineField, station_values> station_fields{{
    {1, real_width},
    {10, real_width},
    {19, integer_width},
    {24, integer_width},
    {29, real_width},
    {38, integer_width},
    {43, real_width},
    {52, integer_width},
}};

inline constexpr std::size_t hourly_time_line_width = 12;
inline constexpr std::array<LineField, 3> hourly_time_fields{{{0, 4}, {4, 4}, {8, 4}}};
inline constexpr std::size_t subhourly_time_line_width = 37;
inline constexpr std::array<LineField, 8> subhourly_time_fields{
    {{0, 4}, {4, 4}, {8, 4}, {12, 5}, {20, 4}, {24, 4}, {28, 4}, {32, 5}}};

constexpr std::span<const LineField> time_fields(bool subhourly) {
  if (subhourly) return subhourly_time_fields;
  return hourly_time_fields;
}
constexpr std::size_t time_line_width(bool subhourly) {
  return subhourly ? subhourly_time_line_width : hourly_time_line_width;
}

// Copies a time line of the layout's width, each width known at its copy,
// so that the copy is a few stores rather than a call. Always inline: left
// to the compiler's choice, the read of a time step came out one per cent
// slower on the typical file.
[[gnu::always_inline]] inline void copy_time_line(char* to, const char* from, bool subhourly) {
  if (subhourly) {
    std::memcpy(to, from, subhourly_time_line_width);
  } else {
    std::memcpy(to, from, hourly_time_line_width);
  }
}

// Every line ends in CR LF.
inline constexpr std::size_t line_end_width = 2;

// The bytes of a whole time step: its time line and one line per station.
constexpr std::size_t time_step_width(bool subhourly, std::int32_t n_stations) {
  return time_line_width(subhourly) + line_end_width +
         static_cast<std::size_t>(n_stations) * (station_line_width + line_end_width);
}

}  // namespace palbrex::surfdat
