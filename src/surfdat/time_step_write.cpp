#include "surfdat/time_step_write.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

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

// The time line's fields at `line`, each as Iw writes it; `fit` becomes
// false when one does not fit.
template <Misfit misfit>
void put_time_fields(char* line, const SurfRecord& r, bool subhourly, bool& fit) {
  const std::array<std::int32_t, 8> time = r.time_line_fields(subhourly);
  std::memset(line, ' ', time_line_width(subhourly));
  Fields<misfit> fields{line};
  std::size_t k = 0;
  for (const LineField& field : time_fields(subhourly)) fields.put(field, time[k++]);
  fit = fit && fields.fit;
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
    values.put(field, r.value(v, s));
  });
  return values.fit;
}

// What is not held as read, written anew over its stale bytes: the time
// line when `time_held` is false, then the stations of `anew` (station_bit).
// Apart from put_time_step, whose copy is all that most time steps need.
template <Misfit misfit>
[[gnu::noinline]] bool put_anew(char* text, const StepLayout& layout, const SurfRecord& r, bool time_held,
                                std::uint32_t anew) {
  bool fit = true;
  if (!time_held) put_time_fields<misfit>(text, r, layout.subhourly, fit);
  for (; anew != 0; anew &= anew - 1) {
    const auto s = static_cast<std::size_t>(std::countr_zero(anew));
    char* line = text + station_line_offset(layout.subhourly, s);
    if (r.holds(s)) {
      fit = put_values<misfit>(line, r, s, r.changed(s), false) && fit;
    } else {
      std::memset(line, ' ', station_line_width);
      fit = put_values<misfit>(line, r, s, every_value, true) && fit;
    }
  }
  return fit;
}

// A held line is what the general path writes for the values read: the
// record's text, line ends and all, is copied whole, and only what is not
// held as read is written anew: the time line when not held, the values
// set since in their columns of a held line, every value of a line not held.
template <Misfit misfit>
bool put_time_step(char* text, const StepLayout& layout, const SurfRecord& r) {
  const std::string_view held = r.text(layout);
  std::memcpy(text, held.data(), held.size());
  const bool time_held = r.held_time_line().size() == time_line_width(layout.subhourly);
  const std::uint32_t anew = stations_of(layout) & ~r.held_as_read();
  return (time_held && anew == 0) || put_anew<misfit>(text, layout, r, time_held, anew);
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
