/*
 * Reads and writes a time step value by value through textio, with no shortcut for held lines.
 * Reading reports whether the time fields arrived whole, and that result, handed to
 * fail_cut_short, decides whether the diagnostic may quote the record's time stamp. Writing keeps
 * a description of the step alive throughout, its station number moving with the loop, so that a
 * failure can be placed.
 */
#include "surfdat/time_step_general.hpp"

#include <span>
#include <string>
#include <utility>

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/run_end.hpp"

namespace palbrex::surfdat {

namespace {

using textio::Format;

constexpr Format hourly_time_line{"(3I4)"};
// Beginning and end each take 4+4+4+5 = 17 columns with three blanks between, 37 in all;
// subhourly_time_fields lists the same columns and must change together with this.
constexpr Format subhourly_time_line{"(3I4,I5,3X,3I4,I5)"};
constexpr Format station_line{"(1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4)"};

// The time stamp of a time step whose time line was read whole: year, day
// and hour (and seconds, of the period's beginning in a sub-hourly file).
std::string time_stamp(bool subhourly, const SurfRecord& r) {
  const std::int32_t hourly_stamp[] = {r.end_year, r.end_jday, r.end_hour};
  const std::int32_t subhourly_stamp[] = {r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec};
  std::span<const std::int32_t> fields = hourly_stamp;
  if (subhourly) fields = subhourly_stamp;
  std::string text;
  for (std::int32_t value : fields) {
    if (!text.empty()) text += ' ';
    text += std::to_string(value);
  }
  return text;
}

// Writing a time step: a diagnostic names its time stamp and, while its
// station lines are written, the station.
class WritingTimeStep final : public textio::Doing {
 public:
  WritingTimeStep(const SurfRecord& record, bool subhourly)
      : Doing("in wrs, writing the time step "), record_(record), subhourly_(subhourly) {}

  void describe(std::string& line) const override {
    line += what();
    line += time_stamp(subhourly_, record_);
    if (station > 0) {
      line += ", the line of station ";
      line += std::to_string(station);
      line += " of the header";
    }
  }

  int station = 0;  // 1-based, in header order; 0 while the time line is written

 private:
  const SurfRecord& record_;
  bool subhourly_;
};

}  // namespace

bool read_time_step_items(textio::FreeReader& read, bool subhourly, bool with_time, std::int32_t first_station,
                          std::int32_t n_stations, SurfRecord& r) {
  if (with_time) {
    if (subhourly) {
      read >> r.beg_year >> r.beg_jday >> r.beg_hour >> r.beg_sec >> r.end_year >> r.end_jday >> r.end_hour >>
          r.end_sec;
    } else {
      read >> r.end_year >> r.end_jday >> r.end_hour;
    }
  }
  // Asked before the stations are read: an end of file among their lines would otherwise make the
  // time fields count as unread too.
  bool time_line_read = !read.met_end_of_file();
  // std::cmp_less compares across signedness, so a zero or negative n_stations gives no pass. With
  // first_station 2 and n_stations 5, positions 2, 3 and 4 are read.
  for (auto s = static_cast<std::size_t>(first_station); std::cmp_less(s, n_stations); ++s) {
    read >> r.wind_speed[s] >> r.wind_dir[s] >> r.cloud_aux[s] >> r.cloud_cover[s] >> r.temperature[s] >>
        r.rel_humidity[s] >> r.pressure[s] >> r.obs_code[s];
  }
  return time_line_read;
}

void fail_cut_short(textio::Unit& file, bool subhourly, const SurfRecord& r, bool time_line_read) {
  std::string step =
      time_line_read ? "in the time step " + time_stamp(subhourly, r) + ", cut short" : "in a time step, cut short";
  textio::Doing cut(step);
  file.fail_end_of_file(textio::Message::end_of_file_in_time_step);
}

// Values come from the arrays even for a held station, so they must have been converted from its
// text before the call.
void write_time_step_general(bool subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  WritingTimeStep doing(r, subhourly);
  if (subhourly) {
    textio::write_fixed(file, subhourly_time_line, r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec, r.end_year,
                        r.end_jday, r.end_hour, r.end_sec);
  } else {
    textio::write_fixed(file, hourly_time_line, r.end_year, r.end_jday, r.end_hour);
  }
  // One writer serves all stations: each station's eight values use up the format's eight fields,
  // so the next station starts the format again on a new line.
  textio::FixedWriter write(file, station_line);
  for (std::size_t s = 0; std::cmp_less(s, n_stations); ++s) {
    doing.station = static_cast<int>(s) + 1;
    write << r.wind_speed[s] << r.wind_dir[s] << r.cloud_aux[s] << r.cloud_cover[s] << r.temperature[s]
          << r.rel_humidity[s] << r.pressure[s] << r.obs_code[s];
  }
  write.finish();
}

}  // namespace palbrex::surfdat
