#include "surfdat/time_step_write.hpp"

#include <array>
#include <cstring>

#include "surfdat/time_step_layout.hpp"
#include "textio/number_text.hpp"

namespace palbrex::surfdat {

namespace {

constexpr std::size_t line_end = 2;  // CR LF
constexpr std::size_t longest_time_step =
    subhourly_time_line_width + line_end + max_stations * (station_line_width + line_end);

// Fields placed in a line made blank first. A field that does not fit is
// all asterisks; one that fits never starts with one.
struct Fields {
  char* line;
  bool fit = true;

  void put(LineField field, std::int32_t value) {
    char* at = line + field.offset;
    textio::format_integer(at, field.width, value, textio::Field::blank);
    fit = fit && *at != '*';
  }
  void put(LineField field, float value) {
    char* at = line + field.offset;
    textio::format_fixed(at, field.width, real_decimals, value, textio::Field::blank);
    fit = fit && *at != '*';
  }
};

// Whether the held text of the station is still what the general path
// would write: its values were not converted, or are those read.
bool still_as_read(const SurfRecord& r, std::int32_t stn_index) {
  const std::uint32_t bit = station_bit(stn_index);
  if ((r.held.stations & bit) == 0) return false;
  if ((r.wanted & bit) == 0) return true;
  const StationObs now = r.station(stn_index);
  return std::memcmp(&now, &r.held.values_read[static_cast<std::size_t>(stn_index - 1)], sizeof now) == 0;
}

char* end_line(char* at) {
  at[0] = '\r';
  at[1] = '\n';
  return at + line_end;
}

}  // namespace

bool write_time_step_fast(bool subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  std::array<char, longest_time_step> text;
  char* line = text.data();
  bool fit = true;
  if (subhourly) {
    std::memset(line, ' ', subhourly_time_line_width);
    Fields time{line};
    const auto& f = subhourly_time_fields;
    time.put(f[0], r.beg_year);
    time.put(f[1], r.beg_jday);
    time.put(f[2], r.beg_hour);
    time.put(f[3], r.beg_sec);
    time.put(f[4], r.end_year);
    time.put(f[5], r.end_jday);
    time.put(f[6], r.end_hour);
    time.put(f[7], r.end_sec);
    fit = time.fit;
    line = end_line(line + subhourly_time_line_width);
  } else {
    std::memset(line, ' ', hourly_time_line_width);
    Fields time{line};
    const auto& f = hourly_time_fields;
    time.put(f[0], r.end_year);
    time.put(f[1], r.end_jday);
    time.put(f[2], r.end_hour);
    fit = time.fit;
    line = end_line(line + hourly_time_line_width);
  }
  for (std::int32_t stn_index = 1; stn_index <= n_stations; ++stn_index) {
    auto s = static_cast<std::size_t>(stn_index - 1);
    if (still_as_read(r, stn_index)) {
      std::memcpy(line, r.held.text[s].data(), station_line_width);
    } else {
      std::memset(line, ' ', station_line_width);
      Fields values{line};
      const auto& f = station_fields;
      values.put(f[0], r.wind_speed[s]);
      values.put(f[1], r.wind_dir[s]);
      values.put(f[2], r.cloud_aux[s]);
      values.put(f[3], r.cloud_cover[s]);
      values.put(f[4], r.temperature[s]);
      values.put(f[5], r.rel_humidity[s]);
      values.put(f[6], r.pressure[s]);
      values.put(f[7], r.obs_code[s]);
      fit = fit && values.fit;
    }
    line = end_line(line + station_line_width);
  }
  if (!fit) return false;
  file.put(std::string_view(text.data(), static_cast<std::size_t>(line - text.data())));
  file.end_statement();
  return true;
}

}  // namespace palbrex::surfdat
