#include "surfdat/written_layout.hpp"

#include <cstdint>

#include "surfdat/column_classes.hpp"
#include "surfdat/field_text.hpp"
#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

namespace {

// The columns of one kind in every field: `first` and `count` relative to
// the field's start, over the fields of width `width` (0: all fields).
constexpr Columns in_fields(std::size_t first, std::size_t count, int width = 0) {
  Columns set = 0;
  for (const LineField& field : station_fields) {
    if (width != 0 && field.width != width) continue;
    for (std::size_t k = first; k < first + count; ++k) set |= column(field.offset + k);
  }
  return set;
}

// Every field, Iw and Fw.3 alike, is one blank, three columns of the
// integer part's right-justified text (blanks, "-", digits), the units digit,
// then for a real the point and three decimals.
constexpr Columns separators = in_fields(0, 1) >> 1;
constexpr Columns leading = in_fields(0, 3);
constexpr Columns units = in_fields(3, 1);
constexpr Columns real_units = in_fields(3, 1, real_width);
constexpr Columns integer_units = in_fields(3, 1, integer_width);
constexpr Columns decimals = in_fields(5, 3, real_width);
// Columns followed by another column of the same integer part.
constexpr Columns followed_in_part = in_fields(0, 3);
// Columns preceded by another column of the same integer part.
constexpr Columns preceded_in_part = in_fields(1, 2);

// Every other column must hold a blank, a "-" or a digit: a point is only
// where the Fw.3 fields have theirs.
bool points_in_place(const char* line) {
  bool placed = true;
  for (const LineField& field : station_fields) {
    if (field.width == real_width) placed = placed && line[field.offset + real_width - real_decimals - 1] == '.';
  }
  return placed;
}

}  // namespace

// The line is what the formats write when every field is what Iw or F8.3
// writes for the value it reads as:
// - Iw: right-justified, "-" only before a digit other than a lone "0",
//   no leading zero.
// - F8.3: the same before the point, "0" for a value below 1, three
//   decimals, "-" only when a digit is not zero. A plain decimal with three
//   decimals and at most seven digits reads as the float nearest to it,
//   which lies within half a unit of its last place, less than 0.0005 below
//   16384: rounding it back to three decimals gives the same digits.
bool in_written_layout(std::string_view station_line) {
  if (station_line.size() != station_line_width) return false;
  const CharacterClasses c = classify(station_line.data(), station_line_width);
  // Each column holds what its place allows.
  bool placed = (c.blank & separators) == separators && points_in_place(station_line.data()) &&
                (c.digit & (units | decimals)) == (units | decimals) &&
                ((c.blank | c.minus | c.digit) & leading) == leading;
  // Integer parts are blanks, an optional "-", then digits.
  Columns blank_after_other = ~c.blank & (c.blank >> 1) & followed_in_part;
  Columns minus_not_before_digit = c.minus & ~(c.digit >> 1) & leading;
  Columns minus_after_other = c.minus & ~(c.blank << 1) & preceded_in_part;
  // A leading zero: a first digit "0" that another digit follows.
  Columns first_digits = c.digit & ~(c.digit << 1);
  Columns leading_zero = c.zero & first_digits & (c.digit >> 1) & followed_in_part;
  // A "-" before a value that is zero.
  Columns minus_zero = (c.minus & ((c.zero & integer_units) >> 1)) |
                       (c.minus & ((c.zero & real_units) >> 1) & (c.zero >> 3) & (c.zero >> 4) & (c.zero >> 5));
  return placed && (blank_after_other | minus_not_before_digit | minus_after_other | leading_zero | minus_zero) == 0;
}

namespace {

// The value in thousandths, at most 9999999, converted as the general
// rules convert a plain decimal: its digits divided by 10^3, one rounding.
float real_field(const char* field) {
  // The four columns before the point and the four from it (the point reads
  // as a zero digit) are the integer part and the thousandths.
  static_assert(real_width == 8 && real_decimals == 3);
  std::array<FieldDigits, 2> parts = four_column_pair_digits(field);
  float magnitude = thousandths_to_float(parts[0].number * 1000 + parts[1].number);
  return parts[0].minus ? -magnitude : magnitude;
}

std::int32_t integer_field(const char* field) { return integer_field_value<integer_width>(field); }

}  // namespace

float real_in_written_layout(std::string_view station_line, std::size_t position) {
  return real_field(station_line.data() + station_fields[position].offset);
}

std::int32_t integer_in_written_layout(std::string_view station_line, std::size_t position) {
  return integer_field(station_line.data() + station_fields[position].offset);
}

void read_written_values(std::string_view station_line, std::uint8_t values, SurfRecord& r, std::size_t s) {
  const char* line = station_line.data();
  const auto& f = station_fields;
  if ((values & value_bit::wind_speed) != 0) r.wind_speed[s] = real_field(line + f[0].offset);
  if ((values & value_bit::wind_dir) != 0) r.wind_dir[s] = real_field(line + f[1].offset);
  if ((values & value_bit::cloud_aux) != 0) r.cloud_aux[s] = integer_field(line + f[2].offset);
  if ((values & value_bit::cloud_cover) != 0) r.cloud_cover[s] = integer_field(line + f[3].offset);
  if ((values & value_bit::temperature) != 0) r.temperature[s] = real_field(line + f[4].offset);
  if ((values & value_bit::rel_humidity) != 0) r.rel_humidity[s] = integer_field(line + f[5].offset);
  if ((values & value_bit::pressure) != 0) r.pressure[s] = real_field(line + f[6].offset);
  if ((values & value_bit::obs_code) != 0) r.obs_code[s] = integer_field(line + f[7].offset);
}

}  // namespace palbrex::surfdat
