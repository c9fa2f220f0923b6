#include "surfdat/records.hpp"

#include <initializer_list>
#include <string>
#include <utility>

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"

namespace palbrex::surfdat {

namespace {

using textio::Format;

const Format hourly_time_line{"(3I4)"};
const Format subhourly_time_line{"(3I4,I5,3X,3I4,I5)"};
const Format station_line{"(1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4)"};

// The time stamp of a time step whose time line was read whole.
std::string time_stamp(std::int32_t subhourly, const SurfRecord& r) {
  auto joined = [](std::initializer_list<std::int32_t> values) {
    std::string text;
    for (std::int32_t value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
  };
  return subhourly != 0 ? joined({r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec})
                        : joined({r.end_year, r.end_jday, r.end_hour});
}

}  // namespace

void rds(std::int32_t subhourly, std::int32_t n_stations, textio::Unit& file, SurfRecord& r,
         std::int32_t& end_of_file) {
  textio::located("in rds, reading a time step", [&] {
    end_of_file = 0;
    r.beg_sec = 0;
    r.end_sec = 0;
    textio::FreeReader read(file, textio::FreeReader::AtEnd::branch);
    if (subhourly != 0) {
      read >> r.beg_year >> r.beg_jday >> r.beg_hour >> r.beg_sec >> r.end_year >> r.end_jday >> r.end_hour >>
          r.end_sec;
    } else {
      read >> r.end_year >> r.end_jday >> r.end_hour;
    }
    bool time_line_read = !read.met_end_of_file();
    for (std::size_t s = 0; std::cmp_less(s, n_stations); ++s) {
      read >> r.wind_speed[s] >> r.wind_dir[s] >> r.cloud_aux[s] >> r.cloud_cover[s] >> r.temperature[s] >>
          r.rel_humidity[s] >> r.pressure[s] >> r.obs_code[s];
    }
    if (read.finish()) return;
    // The end of the file between two time steps is the normal end; inside
    // one, the input is damaged and the step must not be dropped unseen.
    if (read.began()) {
      std::string step = time_line_read ? "the time step " + time_stamp(subhourly, r) : "a time step";
      textio::located("in " + step + ", cut short",
                      [&] { file.fail_end_of_file("before the time step was complete"); });
    }
    end_of_file = 1;
  });
}

void wrs(std::int32_t subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  textio::located("in wrs, writing a time step", [&] {
    if (subhourly != 0) {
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
  });
}

}  // namespace palbrex::surfdat
