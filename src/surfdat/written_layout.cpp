#include "surfdat/written_layout.hpp"

#include "surfdat/column_classes.hpp"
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
// Checked on all columns at once from their classes.
bool signed_in_written_layout(const char* line) {
  const CharacterClasses c = classify(line, station_line_width);
  // Each column holds what its place allows.
  bool placed = (c.blank & separators) == separators && points_in_place(line) &&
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

}  // namespace palbrex::surfdat
