#pragma once

#include <string_view>

#include "surfdat/time_step_layout.hpp"
#include "surfdat/unsigned_layout.hpp"

namespace palbrex::surfdat {

// Whether the station_line_width columns at `line`, "-" or not, are byte
// for byte what wrs writes for the values the general free-format rules
// read from them.
bool signed_in_written_layout(const char* line);

// Whether a station line is byte for byte what wrs writes for the values
// the general free-format rules read from it, so that it may be copied
// instead of converted and formatted again; its values are then read from
// their columns (written_fields.hpp). Inline, with the check of a line
// without a "-" first: it is the loop of reading a time step.
inline bool in_written_layout(std::string_view station_line) {
  return station_line.size() == station_line_width &&
         (unsigned_in_written_layout(station_line.data()) || signed_in_written_layout(station_line.data()));
}

}  // namespace palbrex::surfdat
