#include "surfdat/records.hpp"

#include "surfdat/time_step_general.hpp"
#include "surfdat/time_step_read.hpp"
#include "surfdat/time_step_write.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

namespace {

// The time step from the line after those taken straight from the bytes
// read ahead (`taken`, as take_time_step_in_layout counts them): line by
// line while each line holds just its own values, the general rules from
// the first line that does not, or that is longer than the window it was
// given in.
[[gnu::noinline]] void read_rest(const StepLayout& layout, textio::Unit& file, SurfRecord& r, std::int32_t& end_of_file,
                                 const SurfRecord* before, std::int32_t taken) {
  textio::Doing doing("in rds, reading a time step");
  const bool subhourly = layout.subhourly;
  std::string_view line;
  bool time_read = taken > 0;
  std::int32_t s = taken - 1;
  if (!time_read) {
    if (!file.read_line(line)) {
      end_of_file = 1;
      return;
    }
    time_read = !file.line_goes_on() && read_time_line(line, subhourly, r);
    s = time_read ? take_station_lines_in_layout(file, 0, layout.n_stations, r) : 0;
  }
  if (time_read) {
    while (s < layout.n_stations) {
      if (!file.read_line(line)) fail_cut_short(file, subhourly, r, true);
      if (file.line_goes_on() || !read_station_line(line, s, r)) break;
      ++s;
      s += take_station_lines_in_layout(file, s, layout.n_stations, r);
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

}  // namespace

void rds(const StepLayout& layout, textio::Unit& file, SurfRecord& r, std::int32_t& end_of_file,
         const SurfRecord* before) {
  end_of_file = 0;
  r.zero_seconds();
  // Most time steps are taken whole, every line as the layout writes it.
  const std::int32_t taken = take_time_step_in_layout(file, layout, before, r);
  if (taken == layout.n_stations + 1) return;
  read_rest(layout, file, r, end_of_file, before, taken);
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
