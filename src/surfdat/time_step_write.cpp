#include "surfdat/time_step_write.hpp"

#include <array>
#include <cstring>

#include "surfdat/time_step_layout.hpp"
#include "textio/output_edits.hpp"

namespace palbrex::surfdat {

namespace {

// Fields placed in a line made blank first; `fit` turns false when a value
// does not fit its field, which is then made blank again when asked. The
// choice is a template argument: the output's path has no test for it.
template <Misfit misfit>
struct Fields {
  char* line;
  bool fit = true;

  void put(LineField field, std::int32_t value) {
    placed(field, textio::edit_integer(line + field.offset, field.width, value, textio::Field::blank));
  }
  void put(LineField field, float value) {
    placed(field, textio::edit_real(line + field.offset, field.width, real_decimals, value, textio::Field::blank));
  }
  void placed(LineField field, bool field_fits) {
    if constexpr (misfit == Misfit::blank) {
      if (!field_fits) std::memset(line + field.offset, ' ', static_cast<std::size_t>(field.width));
    }
    fit = field_fits && fit;
  }
};

char* end_line(char* at) {
  at[0] = '\r';
  at[1] = '\n';
  return at + line_end_width;
}

// Each writes its line at `line` and returns where the next one starts;
// `fit` becomes false when a field does not fit.
template <Misfit misfit>
char* put_time_line(char* line, const SurfRecord& r, bool subhourly, bool& fit) {
  const std::size_t width = time_line_width(subhourly);
  if (r.held.time_width == width) {
    copy_time_line(line, r.held.time_text.data(), subhourly);
  } else {
    const std::array<std::int32_t, 8> time = r.time_line_fields(subhourly);
    std::memset(line, ' ', width);
    Fields<misfit> fields{line};
    std::size_t k = 0;
    for (const LineField& field : time_fields(subhourly)) fields.put(field, time[k++]);
    fit = fit && fields.fit;
  }
  return end_line(line + width);
}

// A held line is what the general path writes for the values read: copied,
// with only the values set since written anew in their columns. The others
// are formatted in full.
template <Misfit misfit>
char* put_station_line(char* line, const SurfRecord& r, std::int32_t stn_index, bool& fit) {
  auto s = static_cast<std::size_t>(stn_index - 1);
  const auto& f = station_fields;
  Fields<misfit> values{line};
  if (r.holds(s)) {
    std::memcpy(line, r.held.text[s].data(), station_line_width);
    if (const std::uint8_t changed = r.held.changed[s]; changed != 0) {
      auto renew = [&values, changed](std::uint8_t value, LineField field, auto now) {
        if ((changed & value) == 0) return;
        std::memset(values.line + field.offset, ' ', static_cast<std::size_t>(field.width));
        values.put(field, now);
      };
      namespace bit = value_bit;
      renew(bit::wind_speed, f[0], r.wind_speed[s]);
      renew(bit::wind_dir, f[1], r.wind_dir[s]);
      renew(bit::cloud_aux, f[2], r.cloud_aux[s]);
      renew(bit::cloud_cover, f[3], r.cloud_cover[s]);
      renew(bit::temperature, f[4], r.temperature[s]);
      renew(bit::rel_humidity, f[5], r.rel_humidity[s]);
      renew(bit::pressure, f[6], r.pressure[s]);
      renew(bit::obs_code, f[7], r.obs_code[s]);
    }
  } else {
    std::memset(line, ' ', station_line_width);
    values.put(f[0], r.wind_speed[s]);
    values.put(f[1], r.wind_dir[s]);
    values.put(f[2], r.cloud_aux[s]);
    values.put(f[3], r.cloud_cover[s]);
    values.put(f[4], r.temperature[s]);
    values.put(f[5], r.rel_humidity[s]);
    values.put(f[6], r.pressure[s]);
    values.put(f[7], r.obs_code[s]);
  }
  fit = fit && values.fit;
  return end_line(line + station_line_width);
}

template <Misfit misfit>
bool put_time_step(char* text, bool subhourly, std::int32_t n_stations, const SurfRecord& r) {
  bool fit = true;
  char* line = put_time_line<misfit>(text, r, subhourly, fit);
  for (std::int32_t stn_index = 1; stn_index <= n_stations; ++stn_index) {
    line = put_station_line<misfit>(line, r, stn_index, fit);
  }
  return fit;
}

}  // namespace

bool format_time_step(char* text, bool subhourly, std::int32_t n_stations, const SurfRecord& r, Misfit misfit) {
  if (misfit == Misfit::blank) return put_time_step<Misfit::blank>(text, subhourly, n_stations, r);
  return put_time_step<Misfit::fail>(text, subhourly, n_stations, r);
}

bool write_time_step_fast(bool subhourly, std::int32_t n_stations, textio::Unit& file, const SurfRecord& r) {
  // Formatted in place in the output; given back when a value does not fit.
  const std::size_t size = time_step_width(subhourly, n_stations);
  if (!put_time_step<Misfit::fail>(file.claim(size), subhourly, n_stations, r)) {
    file.give_back(size);
    return false;
  }
  file.end_statement();
  return true;
}

}  // namespace palbrex::surfdat
