#pragma once

#include <cstdint>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::surfdat {

// The fast path of rds, one line at a time. Each takes a line only when it
// holds exactly the values it stands for and nothing the general rules
// would read otherwise (see PlainValues); then the record gets the values
// the general read would give it, and true is returned. Otherwise the
// record is unchanged and the general rules must read on from that line.

// The time line: 3 integers, or 8 for sub-hourly files.
bool read_time_line(std::string_view line, bool subhourly, SurfRecord& record);

// The line of the station at 0-based position `s`. A line exactly as wrs
// would write it is held as that text, without converting its values.
bool read_station_line(std::string_view line, std::int32_t s, SurfRecord& record);

// The same straight from the file, without looking for the line's end: the
// next line, when it is what the layout writes and needs no more than the
// checks below, is read and taken as the functions above take it; otherwise
// nothing is read and false is returned.
// An hourly time line of the year and day of the time line before, held in
// the written layout, with any hour I4 writes (most often the next one).
// The time line before is that of `before`; when none is given, the record
// itself is taken to hold it (a record read into again and again does). A
// line this does not take is taken by read_time_line all the same.
bool read_next_hour_of_held_day(textio::Unit& file, const SurfRecord* before, SurfRecord& record);
// A station line in the written layout.
bool read_next_station_line_in_layout(textio::Unit& file, std::int32_t s, SurfRecord& record);

// A time step's text as format_time_step made it, of values that fit the
// layout (fits_layout), read back without checking it: its lines are held
// as the text they are.
void read_formatted_time_step(std::string_view text, const StepLayout& layout, SurfRecord& record);

}  // namespace palbrex::surfdat
