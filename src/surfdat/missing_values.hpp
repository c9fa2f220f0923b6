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
    const std::string_view text = missing_text(field.kind);
    std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(columns_of(field.value).offset));
  }
  return line;
}();

// Of a set of fields: their columns, their first columns, and the column
// just after each, which no field holds (a blank, or the one past the line).
struct FieldColumns {
  LineColumns all = 0;
  LineColumns first = 0;
  LineColumns after = 0;
};
constexpr FieldColumns field_columns_of(std::uint8_t values) {
  FieldColumns set;
  for (std::size_t i = 0; i < station_value_count; ++i) {
    if ((values >> i & 1U) == 0) continue;
    const LineField& field = station_fields[i];
    const auto width = static_cast<std::size_t>(field.width);
    set.all |= ((LineColumns{1} << width) - 1) << field.offset;
    set.first |= LineColumns{1} << field.offset;
    set.after |= LineColumns{1} << (field.offset + width);
  }
  return set;
}

// The columns of a line of the station line width that hold what
// every_value_missing holds there.
inline LineColumns columns_as_missing(const char* line) {
  LineColumns same = 0;
#if defined(__SSE2__)
  for (std::size_t start : station_line_loads) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + start));
    const __m128i missing = _mm_loadu_si128(reinterpret_cast<const __m128i*>(every_value_missing.data() + start));
    same |= LineColumns{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(missing, text)))} << start;
  }
#else
  for (std::size_t i = 0; i < station_line_width; ++i) same |= LineColumns{line[i] == every_value_missing[i]} << i;
#endif
  return same;
}

// Of the fields `fields` of a line: the column after each field whose
// every column holds the missing text. A field's first column added to the
// columns that hold it carries into the column after the field only then.
inline LineColumns missing_fields(const char* line, const FieldColumns& fields) {
  return ((columns_as_missing(line) & fields.all) + fields.first) & fields.after;
}

// Of a station not held as read, its values asked one by one.
inline std::uint8_t missing_by_value(const SurfRecord& record, std::size_t s) {
  unsigned bits = 0;
  for_each_station_value([&](auto v) { bits |= unsigned{record.missing(v, s)} << index_of(v); });
  return static_cast<std::uint8_t>(bits);
}

}  // namespace missing_detail

// The values of the station at 0-based position `s` that are missing, as
// bits of value_bit. Of a held line nothing has been set in, seen in its
// text alone, all fields at once, no value converted.
inline std::uint8_t missing_values(const SurfRecord& record, std::size_t s) {
  using namespace missing_detail;
  if (!record.held_as_read(s)) return missing_by_value(record, s);
  static constexpr FieldColumns every_field = field_columns_of(every_value);
  const LineColumns missing = missing_fields(record.held_line(s).data(), every_field);
  if (missing == 0) return 0;
  unsigned bits = 0;
  for (std::size_t i = 0; i < station_value_count; ++i) {
    const LineField& field = station_fields[i];
    bits |= static_cast<unsigned>(missing >> (field.offset + static_cast<std::size_t>(field.width)) & 1U) << i;
  }
  return static_cast<std::uint8_t>(bits);
}

// Whether any of a few values of a station is missing: what the scan asks of
// every station of every time step, and mostly finds none.
class AnyMissing {
 public:
  // Values to look at besides those given before, as bits of value_bit.
  void add(std::uint8_t values) {
    values_ |= values;
    fields_ = missing_detail::field_columns_of(values_);
  }

  [[nodiscard]] bool in(const SurfRecord& record, std::size_t s) const {
    using namespace missing_detail;
    if (record.held_as_read(s)) return missing_fields(record.held_line(s).data(), fields_) != 0;
    return (missing_by_value(record, s) & values_) != 0;
  }

 private:
  std::uint8_t values_ = 0;
  missing_detail::FieldColumns fields_;
};

}  // namespace palbrex::surfdat
