#include "surfdat/record_fit.hpp"

#include <bit>

namespace palbrex::surfdat {

namespace {

// I4 holds -999 .. 9999.
bool fits_i4(std::int32_t v) { return v >= -999 && v <= 9999; }
// A station value fits its field: an integer its I4, a real its F8.3 (below).
bool fits_field(std::int32_t v) { return fits_i4(v); }

// The fields of a time line follow each other with no blank between them: a
// field that fills its columns runs into the last digit of the one before,
// and the line reads back as other values. Only the year, the first field of
// each time stamp, may fill its columns.
bool apart_i4(std::int32_t v) { return v >= -99 && v <= 999; }
bool apart_i5(std::int32_t v) { return v >= -999 && v <= 9999; }

// F8.3 holds -999.999 .. 9999.999 once rounded to three decimals; no
// single-precision value lies on either rounding boundary.
bool fits_field(float v) {
  double d = v;
  return d > -999.9995 && d < 9999.9995;
}

}  // namespace

bool fits_layout(const StepLayout& layout, const SurfRecord& r) {
  const TimeFields& t = r.time();
  bool time_fits = fits_i4(t.end_year) && apart_i4(t.end_jday) && apart_i4(t.end_hour);
  if (layout.subhourly) {
    time_fits = time_fits && fits_i4(t.beg_year) && apart_i4(t.beg_jday) && apart_i4(t.beg_hour) &&
                apart_i5(t.beg_sec) && apart_i5(t.end_sec);
  }
  if (!time_fits) return false;
  // A line held is in the layout: the values it shows fit. Only the values
  // set since, and those of the other stations, are looked at.
  for (std::uint32_t check = stations_of(layout) & ~r.held_as_read(); check != 0; check &= check - 1) {
    const auto s = static_cast<std::size_t>(std::countr_zero(check));
    const std::uint8_t values = r.holds(s) ? r.changed(s) : every_value;
    bool fit = true;
    for_each_station_value([&](auto v) {
      if ((values & value_bit(v)) == 0) return;
      fit = fit && fits_field(r.value(v, s));
    });
    if (!fit) return false;
  }
  return true;
}

}  // namespace palbrex::surfdat
