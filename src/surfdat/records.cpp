#include "surfdat/records.hpp"

#include "surfdat/time_step_general.hpp"
#include "surfdat/time_step_read.hpp"
#include "surfdat/time_step_write.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

void rds(std::int32_t subhourly, std::int32_t n_stations, textio::Unit& file, SurfRecord& r, std::int32_t& end_of_file,
         const SurfRecord* before) {
  textio::Doing doing("in rds, reading a time step");
  end_of_file = 0;
  r.beg_sec = 0;
  r.end_sec = 0;
  // Line by line while each line holds just its own values; the general
  // rules take over at the first line that does not, or that is longer
  // than the window it was given in.
  const bool next_hour = subhourly == 0 && read_next_hour_of_held_day(file, before, r);
  std::string_view line;
  if (!next_hour && !file.read_line(line)) {
    end_of_file = 1;
    return;
  }
  const bool time_read = next_hour || (!file.line_goes_on() && read_time_line(line, subhourly != 0, r));
  std::int32_t s = 0;
  if (time_read) {
    for (; s < n_stations; ++s) {
      if (read_next_station_line_in_layout(file, s, r)) continue;
      if (!file.read_line(line)) fail_cut_short(file, subhourly != 0, r, true);
      if (file.line_goes_on() || !read_station_line(line, s, r)) break;
    }
    if (s == n_stations) return;
  }
  // Values the general read does not reach keep the ones they had.
  if (before != nullptr) r.keep_from(*before, s + 1, !time_read);
  // keep_from drops the held time line too; this is for a first time step.
  if (!time_read) r.held.time_width = 0;
  r.release_held_from(s + 1);
  textio::FreeReader read(file, textio::FreeReader::AtEnd::branch, line, time_read);
  bool time_line_read = read_time_step_items(read, subhourly != 0, !time_read, s, n_stations, r);
  if (read.finish()) return;
  // The end of the file between two time steps is the normal end.
  if (read.began()) fail_cut_short(file, subhourly != 0, r, time_line_read);
  end_of_file = 1;
}

void wrs(std::int32_t subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  if (write_time_step_fast(subhourly != 0, n_stations, file, r)) return;
  // A value that does not fit: the general rules say what then happens.
  SurfRecord with_values = r;
  with_values.release_held_from(1);
  write_time_step_general(subhourly != 0, n_stations, file, with_values);
}

}  // namespace palbrex::surfdat
