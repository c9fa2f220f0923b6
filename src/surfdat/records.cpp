#include "surfdat/records.hpp"

#include "surfdat/time_step_general.hpp"
#include "surfdat/time_step_read.hpp"
#include "surfdat/time_step_write.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

void rds(const StepLayout& layout, textio::Unit& file, SurfRecord& r, std::int32_t& end_of_file,
         const SurfRecord* before) {
  textio::Doing doing("in rds, reading a time step");
  const bool subhourly = layout.subhourly;
  end_of_file = 0;
  r.zero_seconds();
  // Line by line while each line holds just its own values; the general
  // rules take over at the first line that does not.
  const bool next_hour = !subhourly && read_next_hour_of_held_day(file, before, r);
  std::string_view line;
  if (!next_hour && !file.read_line(line)) {
    end_of_file = 1;
    return;
  }
  const bool time_read = next_hour || read_time_line(line, subhourly, r);
  std::int32_t s = 0;
  if (time_read) {
    for (; s < layout.n_stations; ++s) {
      if (read_next_station_line_in_layout(file, s, r)) continue;
      if (!file.read_line(line)) fail_cut_short(file, subhourly, r, true);
      if (!read_station_line(line, s, r)) break;
    }
    if (s == layout.n_stations) return;
  }
  // Values the general read does not reach keep the ones they had.
  const auto first = static_cast<std::size_t>(s);
  if (before != nullptr) r.keep_from(*before, first, !time_read);
  r.release_held_from(first);
  textio::FreeReader read(file, textio::FreeReader::AtEnd::branch, line, time_read);
  bool time_line_read = read_time_step_items(read, layout, !time_read, s, r);
  if (read.finish()) return;
  // The end of the file between two time steps is the normal end.
  if (read.began()) fail_cut_short(file, subhourly, r, time_line_read);
  end_of_file = 1;
}

namespace {

// A value that does not fit: the general rules end the run for it.
[[gnu::noinline]] void write_misfit(const StepLayout& layout, textio::Unit& file, const SurfRecord& r) {
  SurfRecord with_values = r;
  with_values.release_held_from(0);
  write_time_step_general(layout, file, with_values);
}

}  // namespace

std::string_view wrs(const StepLayout& layout, textio::Unit& file, const SurfRecord& r) {
  if (std::string_view text = write_time_step_fast(layout, file, r); !text.empty()) return text;
  write_misfit(layout, file, r);
  return {};
}

}  // namespace palbrex::surfdat
