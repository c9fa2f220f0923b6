#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace palbrex::textio {

// Why a value's text could not be taken as a number.
enum class NumberFault {
  none,
  bad_character,  // a character a number of this kind cannot hold
  no_digits,      // a sign, point or exponent mark without digits
  out_of_range,   // outside the 32-bit integer or the single-precision range
};

struct NumberScan {
  NumberFault fault = NumberFault::none;
  std::size_t at = 0;  // offset in the text of the offending character
};

// Integer: an optional sign, then decimal digits.
NumberScan parse_integer(std::string_view text, std::int32_t& value);

// Real: an optional sign, digits with an optional point, and an optional
// exponent written E, D or Q (either case) with an optionally signed
// integer, or as a sign straight after the digits ("1.0+2"). The decimal
// value is rounded once, to the nearest single-precision real; a value too
// small for it becomes zero. `spare` holds the rewritten text when the
// exponent is not in the form the standard conversion reads.
NumberScan parse_real(std::string_view text, float& value, std::string& spare);

// The common spellings, converted in the same pass that finds their end:
// an optional sign and decimal digits, for a real with an optional point and
// at most ten decimals, whose digits make at most 2^24 (a real) or nine
// digits (an integer). Return where the number stops, or nullptr when it is
// not of this plain kind and parse_real or parse_integer must take it.
// For reals both the digits and the power of ten are exact floats, so one
// single-precision division rounds correctly.
// Inline: they are the inner loop of every time step read.
inline const char* scan_plain_real(const char* at, const char* end, float& value) {
  constexpr float powers_of_ten[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
  auto is_digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  bool negative = at < end && *at == '-';
  if (at < end && (*at == '-' || *at == '+')) ++at;
  const char* first = at;
  std::uint32_t digits = 0;
  for (; at < end && is_digit(*at); ++at) {
    digits = digits * 10 + static_cast<std::uint32_t>(*at - '0');
    if (digits > (1U << 24)) return nullptr;
  }
  int decimals = 0;
  if (at < end && *at == '.') {
    const char* fraction = ++at;
    for (; at < end && is_digit(*at); ++at) {
      digits = digits * 10 + static_cast<std::uint32_t>(*at - '0');
      if (digits > (1U << 24)) return nullptr;
    }
    decimals = static_cast<int>(at - fraction);
    if (decimals > 10 || (decimals == 0 && fraction - 1 == first)) return nullptr;
  } else if (at == first) {
    return nullptr;
  }
  float magnitude = static_cast<float>(digits) / powers_of_ten[decimals];
  value = negative ? -magnitude : magnitude;
  return at;
}

inline const char* scan_plain_integer(const char* at, const char* end, std::int32_t& value) {
  auto is_digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  bool negative = at < end && *at == '-';
  if (at < end && (*at == '-' || *at == '+')) ++at;
  const char* first = at;
  std::int32_t magnitude = 0;
  for (; at < end && is_digit(*at); ++at) {
    if (at - first == 9) return nullptr;  // ten digits may not fit
    magnitude = magnitude * 10 + (*at - '0');
  }
  if (at == first) return nullptr;
  value = negative ? -magnitude : magnitude;
  return at;
}

// Whether the formatters must write the blanks before a value, or find the
// field blank already (the record writer blanks its lines in wide strokes).
enum class Field { unwritten, blank };

// Iw: the value right-justified in w columns, or w asterisks when it does
// not fit. Writes exactly w characters, or only those after the blanks.
void format_integer(char* field, int width, std::int32_t value, Field field_state = Field::unwritten);

// Fw.d: the exact single-precision value rounded to d decimals (halves to
// the even digit), right-justified in w columns, at most 9 significant
// digits taken from the value, or w asterisks when it does not fit.
// Writes exactly w characters, or only those after the blanks.
void format_fixed(char* field, int width, int decimals, float value, Field field_state = Field::unwritten);

// Fw.d through the general decimal conversion alone; format_fixed takes an
// exact shortcut for the fields it can, and must agree with this.
void format_fixed_general(char* field, int width, int decimals, float value);

// The shortest decimal form of an integer, as free-format output writes it.
std::string_view integer_text(std::int32_t value, char (&buffer)[12]);

}  // namespace palbrex::textio
