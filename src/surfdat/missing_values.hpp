#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "surfdat/surf_record.hpp"
#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

namespace missing_detail {

// Sets of a station line's columns, bit i for column i.
using LineColumns = std::uint64_t;
static_assert(station_line_width >= 16 && station_line_width < 64, "a line's columns and the one after fit a set");

// The station line whose every value is missing, as the layout writes it:
// each field the text missing_in_written_layout looks for.
inline constexpr std::array<char, station_line_width> every_value_missing = [] {
  std::array<char, station_line_width> line{};
  line.fill(' ');
  for (const StationField& field : station_field_table) {
    const std::string_view text = field.kind == ValueKind::real ? "9999.000" : "9999";
    std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(columns_of(field.value).offset));
  }
  return line;
}();

// Of every field: its columns, its first column, and the column just after
// it, which no field holds (a blank, or the one past the line).
struct FieldColumns {
  LineColumns all = 0;
  LineColumns first = 0;
  LineColumns after = 0;
  std::array<std::size_t, station_value_count> after_column{};  // in the order of the table
};
inline constexpr FieldColumns field_columns = [] {
  FieldColumns set;
  for (std::size_t i = 0; i < station_value_count; ++i) {
    const LineField& field = station_fields[i];
    const auto width = static_cast<std::size_t>(field.width);
    set.all |= ((LineColumns{1} << width) - 1) << field.offset;
    set.first |= LineColumns{1} << field.offset;
    set.after_column[i] = field.offset + width;
    set.after |= LineColumns{1} << set.after_column[i];
  }
  return set;
}();

// Where the loads of 16 columns start that cover a line, the last one
// ending at the line's end.
inline constexpr std::size_t load_count = (station_line_width + 15) / 16;
inline constexpr std::array<std::size_t, load_count> load_starts = [] {
  std::array<std::size_t, load_count> starts{};
  for (std::size_t k = 0; k < load_count; ++k) starts[k] = std::min(16 * k, station_line_width - 16);
  return starts;
}();

// The columns of a line of the station line width that hold what
// every_value_missing holds there.
inline LineColumns columns_as_missing(const char* line) {
  LineColumns same = 0;
#if defined(__SSE2__)
  for (std::size_t start : load_starts) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + start));
    const __m128i missing = _mm_loadu_si128(reinterpret_cast<const __m128i*>(every_value_missing.data() + start));
    same |= LineColumns{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(missing, text)))} << start;
  }
#else
  for (std::size_t i = 0; i < station_line_width; ++i) same |= LineColumns{line[i] == every_value_missing[i]} << i;
#endif
  return same;
}

}  // namespace missing_detail

// The values of the station at 0-based position `s` that are missing, as
// bits of value_bit. Of a held line nothing has been set in, seen in its
// text alone, all fields at once, no value converted: what asks this of
// every station of every time step mostly finds none.
inline std::uint8_t missing_values(const SurfRecord& record, std::size_t s) {
  using namespace missing_detail;
  unsigned bits = 0;
  if (record.holds(s) && record.changed(s) == 0) {
    // A field is missing when all its columns hold the missing text: its
    // first column added to them then carries into the column after it.
    const LineColumns same = columns_as_missing(record.held_line(s).data()) & field_columns.all;
    const LineColumns carried = (same + field_columns.first) & field_columns.after;
    if (carried == 0) return 0;
    for (std::size_t i = 0; i < station_value_count; ++i) {
      bits |= static_cast<unsigned>(carried >> field_columns.after_column[i] & 1U) << i;
    }
  } else {
    for_each_station_value([&](auto v) { bits |= unsigned{record.missing(v, s)} << index_of(v); });
  }
  return static_cast<std::uint8_t>(bits);
}

}  // namespace palbrex::surfdat
