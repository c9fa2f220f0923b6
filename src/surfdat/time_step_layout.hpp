#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "surfdat/station_fields.hpp"

namespace palbrex::surfdat {

// The shape of every time step of a file, from its header: the time-line
// layout and the number of station lines.
struct StepLayout {
  bool subhourly = false;
  std::int32_t n_stations = 0;  // never below zero
};

// The columns of the lines wrs writes. The station line is one blank
// before each value of the table of station values, each in its own Fw.d
// or Iw; the time line is (3I4), or (3I4,I5,3X,3I4,I5) in sub-hourly files.
struct LineField {
  std::size_t offset;  // 0-based column of the field's first character
  int width;
};

inline constexpr std::array<LineField, station_value_count> station_fields = [] {
  std::array<LineField, station_value_count> fields{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < station_value_count; ++i) {
    fields[i] = {at + 1, station_field_table[i].width};
    at += 1 + static_cast<std::size_t>(station_field_table[i].width);
  }
  return fields;
}();

inline constexpr std::size_t station_line_width =
    station_fields.back().offset + static_cast<std::size_t>(station_fields.back().width);

// Where the loads of 16 columns start that cover a station line, the last
// one ending at the line's end: the vector checks of a line load these.
inline constexpr std::size_t station_line_load_count = (station_line_width + 15) / 16;
inline constexpr std::array<std::size_t, station_line_load_count> station_line_loads = [] {
  static_assert(station_line_width >= 16);
  std::array<std::size_t, station_line_load_count> starts{};
  for (std::size_t k = 0; k < station_line_load_count; ++k) starts[k] = std::min(16 * k, station_line_width - 16);
  return starts;
}();

constexpr const LineField& columns_of(StationValue value) { return station_fields[index_of(value)]; }

// Every real is an F8.3 and every integer an I4: the fast paths, which
// read and check fields by whole words, are made for these two fields.
inline constexpr int real_width = 8;
inline constexpr int real_decimals = 3;
inline constexpr int integer_width = 4;

// What the layout writes for the missing value, 9999, in a field of each kind.
constexpr std::string_view missing_text(ValueKind kind) { return kind == ValueKind::real ? "9999.000" : "9999"; }
static_assert(
    [] {
      for (const StationField& field : station_field_table) {
        bool real = field.kind == ValueKind::real;
        if (field.width != (real ? real_width : integer_width) || field.decimals != (real ? real_decimals : 0)) {
          return false;
        }
      }
      return true;
    }(),
    "the fast paths read F8.3 and I4 fields");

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

// The station lines of every time step.
constexpr std::size_t station_count(const StepLayout& layout) {
  return static_cast<std::size_t>(layout.n_stations);
}
// The set of those stations, bit s for the station at 0-based position s.
constexpr std::uint32_t stations_of(const StepLayout& layout) {
  return static_cast<std::uint32_t>((std::uint64_t{1} << station_count(layout)) - 1);
}

// The bytes of a whole time step: its time line and one line per station.
constexpr std::size_t time_step_width(const StepLayout& layout) {
  return time_line_width(layout.subhourly) + line_end_width +
         station_count(layout) * (station_line_width + line_end_width);
}

// Where the line of the station at 0-based position `s` starts in a time
// step's text.
constexpr std::size_t station_line_offset(bool subhourly, std::size_t s) {
  return time_line_width(subhourly) + line_end_width + s * (station_line_width + line_end_width);
}

}  // namespace palbrex::surfdat
