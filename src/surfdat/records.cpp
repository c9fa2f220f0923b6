#include "surfdat/records.hpp"

#include <string>
#include <utility>

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"

namespace palbrex::surfdat {

namespace {

using textio::Format;

constexpr Format hourly_time_line{"(3I4)"};
constexpr Format subhourly_time_line{"(3I4,I5,3X,3I4,I5)"};
constexpr Format station_line{"(1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4)"};

// Writing a time step: a diagnostic names its time stamp and, while its
// station lines are written, the station.
class WritingTimeStep final : public textio::Doing {
 public:
  WritingTimeStep(const SurfRecord& record, bool subhourly)
      : Doing("in wrs, writing the time step"), record_(record), subhourly_(subhourly) {}

  void describe(std::string& line) const override {
    line += what();
    const SurfRecord& r = record_;
    if (subhourly_) {
      line += " from ";
      line += stamp({r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec});
      line += " to ";
      line += stamp({r.end_year, r.end_jday, r.end_hour, r.end_sec});
    } else {
      line += ' ';
      line += stamp({r.end_year, r.end_jday, r.end_hour});
    }
    if (station > 0) {
      line += ", the line of station ";
      line += std::to_string(station);
      line += " of the header";
    }
  }

  int station = 0;  // 1-based, in header order; 0 while the time line is written

 private:
  static std::string stamp(std::initializer_list<std::int32_t> fields) {
    std::string text;
    for (std::int32_t field : fields) {
      if (!text.empty()) text += ' ';
      text += std::to_string(field);
    }
    return text;
  }

  const SurfRecord& record_;
  bool subhourly_;
};

}  // namespace

void rds(std::int32_t subhourly, std::int32_t n_stations, textio::Unit& file, SurfRecord& r,
         std::int32_t& end_of_file) {
  textio::Doing doing("in rds, reading a time step");
  end_of_file = 0;
  r.beg_sec = 0;
  r.end_sec = 0;
  textio::FreeReader read(file, textio::FreeReader::AtEnd::branch);
  if (subhourly != 0) {
    read >> r.beg_year >> r.beg_jday >> r.beg_hour >> r.beg_sec >> r.end_year >> r.end_jday >> r.end_hour >> r.end_sec;
  } else {
    read >> r.end_year >> r.end_jday >> r.end_hour;
  }
  for (std::size_t s = 0; std::cmp_less(s, n_stations); ++s) {
    read >> r.wind_speed[s] >> r.wind_dir[s] >> r.cloud_aux[s] >> r.cloud_cover[s] >> r.temperature[s] >>
        r.rel_humidity[s] >> r.pressure[s] >> r.obs_code[s];
  }
  if (!read.finish()) end_of_file = 1;
}

void wrs(std::int32_t subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  WritingTimeStep doing(r, subhourly != 0);
  if (subhourly != 0) {
    textio::write_fixed(file, subhourly_time_line, r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec, r.end_year,
                        r.end_jday, r.end_hour, r.end_sec);
  } else {
    textio::write_fixed(file, hourly_time_line, r.end_year, r.end_jday, r.end_hour);
  }
  textio::FixedWriter write(file, station_line);
  for (std::size_t s = 0; std::cmp_less(s, n_stations); ++s) {
    doing.station = static_cast<int>(s) + 1;
    write << r.wind_speed[s] << r.wind_dir[s] << r.cloud_aux[s] << r.cloud_cover[s] << r.temperature[s]
          << r.rel_humidity[s] << r.pressure[s] << r.obs_code[s];
  }
  write.finish();
}

}  // namespace palbrex::surfdat
