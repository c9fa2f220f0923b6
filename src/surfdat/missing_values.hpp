#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "surfdat/written_fields.hpp"

namespace palbrex::surfdat {

// The values of the station at 0-based position `s` that are missing, as
// bits of value_bit. Of a held line nothing has been set in, seen in its
// text alone, a compare of each field's columns, no value converted: what
// asks this of every station of every time step mostly finds none.
inline std::uint8_t missing_values(const SurfRecord& record, std::size_t s) {
  unsigned bits = 0;
  if (record.holds(s) && record.changed(s) == 0) {
    const std::string_view line = record.held_line(s);
    for_each_station_value([&](auto v) { bits |= unsigned{missing_in_written_layout(line, v)} << index_of(v); });
  } else {
    for_each_station_value([&](auto v) { bits |= unsigned{record.missing(v, s)} << index_of(v); });
  }
  return static_cast<std::uint8_t>(bits);
}

}  // namespace palbrex::surfdat
