#pragma once

#include <cstdint>
#include <string_view>

#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

// The fast path of rds, one line at a time. Each takes a line only when it
// holds exactly the values it stands for and nothing the general rules
// would read otherwise (see PlainValues); then the record gets the values
// the general read would give it, and true is returned. Otherwise the
// record is unchanged and the general rules must read on from that line.

// The time line: 3 integers, or 8 for sub-hourly files.
bool read_time_line(std::string_view line, bool subhourly, SurfRecord& record);

// The line of the station at 0-based position `s`. A station that is not
// wanted and whose line is exactly as wrs would write it is held as that
// text, without converting its values.
bool read_station_line(std::string_view line, std::int32_t s, SurfRecord& record);

}  // namespace palbrex::surfdat
