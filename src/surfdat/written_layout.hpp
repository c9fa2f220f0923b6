#pragma once

#include <string_view>

#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

// Whether a station line is byte for byte what wrs writes for the values
// the general free-format rules read from it, so that it may be copied
// instead of converted and formatted again.
bool in_written_layout(std::string_view station_line);

// The values of a line in that layout, read from their columns; the same
// as the general rules read.
StationObs written_layout_values(std::string_view station_line);

}  // namespace palbrex::surfdat
