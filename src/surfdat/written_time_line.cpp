#include "surfdat/written_time_line.hpp"

#include "surfdat/field_text.hpp"
#include "surfdat/time_step_layout.hpp"

namespace palbrex::surfdat {

bool time_line_in_written_layout(std::string_view line, bool subhourly) {
  if (line.size() != time_line_width(subhourly)) return false;
  std::size_t after_previous = 0;
  for (const LineField& field : time_fields(subhourly)) {
    for (std::size_t column = after_previous; column < field.offset; ++column) {
      if (line[column] != ' ') return false;
    }
    const char* text = line.data() + field.offset;
    if (!(field.width == 4 ? written_integer<4>(text) : written_integer<5>(text))) return false;
    if (field.offset > 0 && text[0] != ' ' && text[-1] != ' ') return false;
    after_previous = field.offset + static_cast<std::size_t>(field.width);
  }
  return true;
}

std::array<std::int32_t, 8> written_time_line_values(std::string_view line, bool subhourly) {
  std::array<std::int32_t, 8> values{};
  std::size_t k = 0;
  for (const LineField& field : time_fields(subhourly)) {
    const char* text = line.data() + field.offset;
    values[k++] = field.width == 4 ? integer_field_value<4>(text) : integer_field_value<5>(text);
  }
  return values;
}

}  // namespace palbrex::surfdat
