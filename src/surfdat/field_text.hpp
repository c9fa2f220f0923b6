#pragma once

#include <cstdint>

namespace palbrex::surfdat {

// The text of one right-justified Iw field, or of the part before the point
// of an Fw.d field: blanks, an optional "-", digits. The width is a
// template argument so that the loops unroll into straight code.

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Whether the columns are what Iw writes for the value they read as:
// right-justified, no leading zero, and no "-" before a lone "0" (which
// reads as 0, written "0").
template <int width>
bool written_integer(const char* field) {
  int at = 0;
  while (at < width && field[at] == ' ') ++at;
  bool minus = at < width && field[at] == '-';
  if (minus) ++at;
  if (at == width || (field[at] == '0' && (width - at > 1 || minus))) return false;
  for (; at < width; ++at) {
    if (!is_digit(field[at])) return false;
  }
  return true;
}

// The digits and sign of such columns, known to be in that form.
struct FieldDigits {
  std::int32_t magnitude = 0;
  bool minus = false;
};

template <int width>
FieldDigits field_digits(const char* field) {
  FieldDigits digits;
  for (int at = 0; at < width; ++at) {
    int digit = field[at] - '0';
    bool is = static_cast<unsigned>(digit) < 10;
    digits.magnitude = is ? digits.magnitude * 10 + digit : digits.magnitude;
    digits.minus = digits.minus || field[at] == '-';
  }
  return digits;
}

template <int width>
std::int32_t integer_field_value(const char* field) {
  FieldDigits digits = field_digits<width>(field);
  return digits.minus ? -digits.magnitude : digits.magnitude;
}

}  // namespace palbrex::surfdat
