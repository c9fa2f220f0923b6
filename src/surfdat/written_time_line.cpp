#include "surfdat/written_time_line.hpp"

#include "surfdat/column_classes.hpp"
#include "surfdat/field_text.hpp"
#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

namespace {

// The columns of one layout's time line that the check looks at.
struct TimeColumns {
  Columns line = 0;       // every column
  Columns in_fields = 0;  // the columns of the Iw fields
  Columns first = 0;      // each field's first column
  Columns last = 0;       // each field's last column
};

constexpr TimeColumns time_columns(bool subhourly) {
  TimeColumns t;
  for (std::size_t i = 0; i < time_line_width(subhourly); ++i) t.line |= column(i);
  for (const LineField& field : time_fields(subhourly)) {
    auto width = static_cast<std::size_t>(field.width);
    for (std::size_t k = 0; k < width; ++k) t.in_fields |= column(field.offset + k);
    t.first |= column(field.offset);
    t.last |= column(field.offset + width - 1);
  }
  return t;
}

constexpr TimeColumns hourly_columns = time_columns(false);
constexpr TimeColumns subhourly_columns = time_columns(true);

}  // namespace

// Each field must be blanks, an optional "-", then digits, the last column
// a digit; no leading zero and no "-" before a zero (a lone "0" is written
// unsigned). Checked on all columns at once: a column's neighbour counts
// only within its field.
bool time_line_in_written_layout(std::string_view line, bool subhourly) {
  if (line.size() != time_line_width(subhourly)) return false;
  const TimeColumns& t = subhourly ? subhourly_columns : hourly_columns;
  const CharacterClasses c = classify(line.data(), line.size());
  const Columns between = t.line & ~t.in_fields;
  const Columns not_first = t.in_fields & ~t.first;
  bool placed = (c.blank & between) == between && ((c.blank | c.minus | c.digit) & t.in_fields) == t.in_fields &&
                (c.digit & t.last) == t.last;
  // A blank or "-" after anything but a blank; with the last column a
  // digit, this leaves digits running to each field's end.
  Columns out_of_order = (c.blank | c.minus) & ~(c.blank << 1) & not_first;
  Columns minus_not_before_digit = c.minus & ~(c.digit >> 1);
  Columns minus_before_zero = c.minus & (c.zero >> 1);
  Columns first_digits = c.digit & ~((c.digit << 1) & not_first);
  Columns leading_zero = c.zero & first_digits & ~t.last;
  // Two values run together: a field that fills its columns right after
  // another field's digit.
  Columns run_together = t.first & ~column(0) & ~c.blank & ~(c.blank << 1);
  return placed && (out_of_order | minus_not_before_digit | minus_before_zero | leading_zero | run_together) == 0;
}

void read_written_time_line(std::string_view line, bool subhourly, std::array<std::int32_t, 8>& values) {
  if (!subhourly) {
    // Year and day share one word of eight columns.
    static_assert(hourly_time_fields[0].width == 4 && hourly_time_fields[1].offset == 4 &&
                  hourly_time_fields[1].width == 4);
    std::array<FieldDigits, 2> year_day = four_column_pair_digits(line.data());
    for (std::size_t k = 0; k < 2; ++k) values[k] = year_day[k].minus ? -year_day[k].number : year_day[k].number;
    values[2] = integer_field_value<4>(line.data() + hourly_time_fields[2].offset);
    for (std::size_t k = 3; k < values.size(); ++k) values[k] = 0;
    return;
  }
  std::size_t k = 0;
  for (const LineField& field : time_fields(subhourly)) {
    const char* text = line.data() + field.offset;
    values[k++] = field.width == 4 ? integer_field_value<4>(text) : integer_field_value<5>(text);
  }
}

}  // namespace palbrex::surfdat
