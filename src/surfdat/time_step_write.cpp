#include "surfdat/time_step_write.hpp"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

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
  if (std::string_view held = r.held_time_line(); held.size() == width) {
    copy_time_line(line, held.data(), subhourly);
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

// Writes the values `renewed` (value_bit) of the station into their
// columns of `line`, which are blank when `blank` says so; false when one
// does not fit.
template <Misfit misfit>
bool put_values(char* line, const SurfRecord& r, std::size_t s, std::uint8_t renewed, bool blank) {
  Fields<misfit> values{line};
  for_each_station_value([&](auto v) {
    if ((renewed & value_bit(v)) == 0) return;
    const LineField& field = columns_of(v);
    if (!blank) std::memset(line + field.offset, ' ', static_cast<std::size_t>(field.width));
    if constexpr (field_of(v).kind == ValueKind::real) {
      values.put(field, r.real(v, s));
    } else {
      values.put(field, r.integer(v, s));
    }
  });
  return values.fit;
}

// A held line is what the general path writes for the values read: copied,
// with only the values set since written anew in their columns. The others
// are formatted in full. Always inline: it is the loop of every time step
// written, and most lines are held and copied.
template <Misfit misfit>
[[gnu::always_inline]] inline char* put_station_line(char* line, const SurfRecord& r, std::size_t s, bool& fit) {
  if (r.holds(s)) {
    std::memcpy(line, r.held_line(s).data(), station_line_width);
    if (const std::uint8_t changed = r.changed(s); changed != 0) fit = put_values<misfit>(line, r, s, changed, false) && fit;
  } else {
    std::memset(line, ' ', station_line_width);
    fit = put_values<misfit>(line, r, s, every_value, true) && fit;
  }
  return end_line(line + station_line_width);
}

template <Misfit misfit>
[[gnu::always_inline]] inline bool put_time_step(char* text, const StepLayout& layout, const SurfRecord& r) {
  bool fit = true;
  char* line = put_time_line<misfit>(text, r, layout.subhourly, fit);
  for (std::size_t s = 0; std::cmp_less(s, layout.n_stations); ++s) line = put_station_line<misfit>(line, r, s, fit);
  return fit;
}

}  // namespace

bool format_time_step(char* text, const StepLayout& layout, const SurfRecord& r, Misfit misfit) {
  if (misfit == Misfit::blank) return put_time_step<Misfit::blank>(text, layout, r);
  return put_time_step<Misfit::fail>(text, layout, r);
}

std::string_view write_time_step_fast(const StepLayout& layout, textio::Unit& file, const SurfRecord& r) {
  // Formatted in place in the output; given back when a value does not fit.
  const std::size_t size = time_step_width(layout);
  char* text = file.claim(size);
  if (!put_time_step<Misfit::fail>(text, layout, r)) {
    file.give_back(size);
    return {};
  }
  file.end_statement();
  return {text, size};
}

}  // namespace palbrex::surfdat
