#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace palbrex::surfdat {

// Whether a time line is byte for byte what wrs writes for the values the
// general free-format rules read from it: every field as Iw writes it, the
// sub-hourly line's three blanks in place, and no two values run together
// (a field that fills its columns must follow a blank), so that each field
// reads as one value.
bool time_line_in_written_layout(std::string_view line, bool subhourly);

// The values of a time line in that layout, in the order of its fields
// (then zeros for an hourly line), stored one by one into `values`.
void read_written_time_line(std::string_view line, bool subhourly, std::array<std::int32_t, 8>& values);

}  // namespace palbrex::surfdat
