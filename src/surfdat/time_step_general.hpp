#pragma once

#include <cstdint>

#include "surfdat/surf_record.hpp"
#include "textio/free_read.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

// The general rules of a time step, which the fast paths shortcut.

// Reads the items of a time step into `record` through `read`: the time
// fields when `with_time`, then the values of the stations from 0-based
// position `first_station` up to n_stations. Returns false when the file
// ended before the time fields were all read.
bool read_time_step_items(textio::FreeReader& read, const StepLayout& layout, bool with_time,
                          std::int32_t first_station, SurfRecord& record);

// The end of the file inside a time step: the input is damaged, and the
// step must not be dropped unseen. Names the step by its time stamp when
// its time fields were all read.
[[noreturn]] void fail_cut_short(textio::Unit& file, bool subhourly, const SurfRecord& record, bool time_line_read);

// Writes a time step, every station from its values, by the formats of its
// lines; a value that does not fit its field ends the run, naming the time
// step and the station.
void write_time_step_general(const StepLayout& layout, textio::Unit& file, const SurfRecord& record);

}  // namespace palbrex::surfdat
