#include "surfdat/record_fit.hpp"

#include <bit>

namespace palbrex::surfdat {

namespace {

// I4 holds -999 .. 9999.
bool fits_i4(std::int32_t v) { return v >= -999 && v <= 9999; }

// The fields of a time line follow each other with no blank between them: a
// field that fills its columns runs into the last digit of the one before,
// and the line reads back as other values. Only the year, the first field of
// each time stamp, may fill its columns.
bool apart_i4(std::int32_t v) { return v >= -99 && v <= 999; }
bool apart_i5(std::int32_t v) { return v >= -999 && v <= 9999; }

// F8.3 holds -999.999 .. 9999.999 once rounded to three decimals; no
// single-precision value lies on either rounding boundary.
bool fits_f83(float v) {
  double d = v;
  return d > -999.9995 && d < 9999.9995;
}

}  // namespace

bool fits_layout(std::int32_t subhourly, std::int32_t n_stations, const SurfRecord& r) {
  bool time_fits = fits_i4(r.end_year) && apart_i4(r.end_jday) && apart_i4(r.end_hour);
  if (subhourly != 0) {
    time_fits = time_fits && fits_i4(r.beg_year) && apart_i4(r.beg_jday) && apart_i4(r.beg_hour) &&
                apart_i5(r.beg_sec) && apart_i5(r.end_sec);
  }
  if (!time_fits) return false;
  // A line held is in the layout: the values it shows fit. Only the values
  // set since, and those of the other stations, are looked at.
  const std::uint32_t stations = station_bit(n_stations + 1) - 1;
  for (std::uint32_t check = stations; check != 0; check &= check - 1) {
    const auto s = static_cast<std::size_t>(std::countr_zero(check));
    const std::uint8_t values = r.holds(s) ? r.held.changed[s] : every_value;
    if (values == 0) continue;
    auto fits = [values](std::uint8_t value, bool fit) { return (values & value) == 0 || fit; };
    if (!(fits(value_bit::wind_speed, fits_f83(r.wind_speed[s])) &&
          fits(value_bit::wind_dir, fits_f83(r.wind_dir[s])) && fits(value_bit::cloud_aux, fits_i4(r.cloud_aux[s])) &&
          fits(value_bit::cloud_cover, fits_i4(r.cloud_cover[s])) &&
          fits(value_bit::temperature, fits_f83(r.temperature[s])) &&
          fits(value_bit::rel_humidity, fits_i4(r.rel_humidity[s])) &&
          fits(value_bit::pressure, fits_f83(r.pressure[s])) && fits(value_bit::obs_code, fits_i4(r.obs_code[s])))) {
      return false;
    }
  }
  return true;
}

}  // namespace palbrex::surfdat
