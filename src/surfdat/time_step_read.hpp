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

// The same straight from the bytes read ahead, without looking for the
// lines' ends: each line that is what the layout writes and needs no more
// than the checks below is taken as the functions above take it, up to the
// first that is not, or that is not read ahead whole; the file moves past
// the lines taken.
// The time step's lines from its time line on: its time line when held in
// the written layout (an hourly one of the year and day of the time line
// before, held in the record `before`, by its hour field alone, most often
// the next hour), then its station lines in the written layout. Returns how
// many lines were taken: 0 when not even the time line was, n_stations + 1
// for the whole time step. When `before` is null the record itself is
// taken to hold the time line before (a record read into again and again
// does).
std::int32_t take_time_step_in_layout(textio::Unit& file, const StepLayout& layout, const SurfRecord* before,
                                      SurfRecord& record);
// The station lines from 0-based position `s` on, as far as n_stations;
// returns how many were taken.
std::int32_t take_station_lines_in_layout(textio::Unit& file, std::int32_t s, std::int32_t n_stations,
                                          SurfRecord& record);

// A time step's text as format_time_step made it, of values that fit the
// layout (fits_layout), read back without checking it: its lines are held
// as the text they are.
void read_formatted_time_step(std::string_view text, const StepLayout& layout, SurfRecord& record);

}  // namespace palbrex::surfdat
