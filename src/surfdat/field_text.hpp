#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/number_scan.hpp"

namespace palbrex::surfdat {

// The text of one right-justified Iw field, or of the part before the point
// of an Fw.d field: blanks, an optional "-", digits. The width is a
// template argument so that the loops unroll into straight code.

using textio::is_digit;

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

// The digits and sign of up to eight columns known to hold only blanks, a
// "-", digits and a point, read together as the number their digits make
// (a point counts as a zero digit).
struct FieldDigits {
  std::int32_t number = 0;
  bool minus = false;
};

template <int width>
FieldDigits field_digits(const char* field) {
  static_assert(width >= 1 && width <= 8);
  static_assert(std::endian::native == std::endian::little, "the first column must load as the lowest byte");
  constexpr std::uint64_t ones = 0x0101010101010101;
  // The columns in the high bytes, so the bytes below read as leading zeros.
  std::uint64_t bytes = 0;
  std::memcpy(reinterpret_cast<char*>(&bytes) + (8 - width), field, width);
  // Of these characters only the digits have 3 as their high nibble.
  std::uint64_t digit_bytes = ((bytes >> 4) & ones) * 0xFF;
  std::uint64_t digits = bytes & digit_bytes & (ones * 0x0F);
  // Pairs, fours, then all eight digits combined, the first column the most
  // significant.
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFF;
  std::uint64_t minus_bytes = bytes ^ (ones * '-');
  bool minus = ((minus_bytes - ones) & ~minus_bytes & (ones * 0x80)) != 0;
  return {static_cast<std::int32_t>(digits), minus};
}

// Two fields of four columns side by side, as field_digits reads each: one
// word of eight columns, combined as far as pairs of four-digit halves.
inline std::array<FieldDigits, 2> four_column_pair_digits(const char* fields) {
  static_assert(std::endian::native == std::endian::little, "the first column must load as the lowest byte");
  constexpr std::uint64_t ones = 0x0101010101010101;
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, fields, 8);
  std::uint64_t digit_bytes = ((bytes >> 4) & ones) * 0xFF;
  std::uint64_t digits = bytes & digit_bytes & (ones * 0x0F);
  // The first column is the lowest byte here: each pair, then each half.
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  std::uint64_t minus_bytes = bytes ^ (ones * '-');
  std::uint64_t minus = (minus_bytes - ones) & ~minus_bytes & (ones * 0x80);
  return {{{static_cast<std::int32_t>(digits & 0xFFFF), (minus & 0xFFFFFFFF) != 0},
           {static_cast<std::int32_t>(digits >> 32), (minus >> 32) != 0}}};
}

// thousandths / 10^3 rounded once to the nearest float, as a float division
// rounds it, for 0 <= thousandths <= 9999999, through a double product,
// which is quicker: its error, below 2^-52 of the value, is far smaller than
// the distance of any such quotient from a point halfway between two floats.
// The tests compare it with the general reading of every F8.3 text.
inline float thousandths_to_float(std::int32_t thousandths) {
  return static_cast<float>(static_cast<double>(thousandths) * 1e-3);
}

template <int width>
std::int32_t integer_field_value(const char* field) {
  FieldDigits digits = field_digits<width>(field);
  return digits.minus ? -digits.number : digits.number;
}

}  // namespace palbrex::surfdat
