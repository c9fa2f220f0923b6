#pragma once

#include <string_view>

namespace palbrex::surfdat {

// Whether a station line is byte for byte what wrs writes for the values
// the general free-format rules read from it, so that it may be copied
// instead of converted and formatted again; its values are then read from
// their columns (written_fields.hpp).
bool in_written_layout(std::string_view station_line);

}  // namespace palbrex::surfdat
