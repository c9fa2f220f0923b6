#include "surfdat/time_step_general.hpp"

#include <initializer_list>
#include <string>
#include <utility>

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/run_end.hpp"

namespace palbrex::surfdat {

namespace {

using textio::Format;

const Format hourly_time_line{"(3I4)"};
const Format subhourly_time_line{"(3I4,I5,3X,3I4,I5)"};
const Format station_line{"(1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4)"};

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
  bool time_line_read = !read.met_end_of_file();
  for (auto s = static_cast<std::size_t>(first_station); std::cmp_less(s, n_stations); ++s) {
    read >> r.wind_speed[s] >> r.wind_dir[s] >> r.cloud_aux[s] >> r.cloud_cover[s] >> r.temperature[s] >>
        r.rel_humidity[s] >> r.pressure[s] >> r.obs_code[s];
  }
  return time_line_read;
}

void fail_cut_short(textio::Unit& file, bool subhourly, const SurfRecord& r, bool time_line_read) {
  auto joined = [](std::initializer_list<std::int32_t> values) {
    std::string text;
    for (std::int32_t value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
  };
  std::string step = "a time step";
  if (time_line_read) {
    step = "the time step " + (subhourly ? joined({r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec})
                                         : joined({r.end_year, r.end_jday, r.end_hour}));
  }
  try {
    file.fail_end_of_file("before the time step was complete");
  } catch (textio::RunEnd& end) {
    end.add_location("in " + step + ", cut short");
    throw;
  }
}

void write_time_step_general(bool subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  if (subhourly) {
    textio::write_fixed(file, subhourly_time_line, r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec, r.end_year,
                        r.end_jday, r.end_hour, r.end_sec);
  } else {
    textio::write_fixed(file, hourly_time_line, r.end_year, r.end_jday, r.end_hour);
  }
  textio::FixedWriter write(file, station_line);
  for (std::size_t s = 0; std::cmp_less(s, n_stations); ++s) {
    write << r.wind_speed[s] << r.wind_dir[s] << r.cloud_aux[s] << r.cloud_cover[s] << r.temperature[s]
          << r.rel_humidity[s] << r.pressure[s] << r.obs_code[s];
  }
  write.finish();
}

}  // namespace palbrex::surfdat
