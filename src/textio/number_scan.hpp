#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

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
  // Where the number ends (the end of the text or a character that ends
  // it), or the offending character, or for out_of_range the number's
  // first digit.
  const char* stop = nullptr;
};

enum class Signs { allowed, refused };

constexpr bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

// The characters that end a number where they stand, besides the end of
// the text: none, for a text that must be a number whole.
constexpr bool ends_nowhere(char /*c*/) { return false; }

// Adds the decimal digits from `at` to `value`; returns where they stop.
// The digit is taken once and tested as it is used: the inner loop of every
// number read.
constexpr const char* add_digits(const char* at, const char* end, std::uint64_t& value) {
  std::uint64_t v = value;
  for (; at < end; ++at) {
    auto digit = static_cast<unsigned>(static_cast<unsigned char>(*at)) - unsigned{'0'};
    if (digit > 9) break;
    v = v * 10 + digit;
  }
  value = v;
  return at;
}

// The magnitude of the decimal digits [first, last), at most 2^31 + 1 (so
// anything beyond the 32-bit range stays beyond it).
constexpr std::uint64_t saturated_magnitude(const char* first, const char* last) {
  constexpr std::uint64_t beyond = std::uint64_t{2147483648} + 1;
  while (first < last && *first == '0') ++first;
  if (last - first > 10) return beyond;
  std::uint64_t magnitude = 0;
  for (; first < last; ++first) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*first - '0');
  return magnitude < beyond ? magnitude : beyond;
}

// One pass over an integer: an optional sign (when allowed), then decimal
// digits, up to the end or to a character for which ends(c) holds. The value
// is set only when the scan finds no fault; a bad character is reported
// before missing digits, and those before a value out of range.
template <class Ends>
constexpr NumberScan scan_integer(const char* at, const char* end, Ends ends, std::int32_t& value,
                                  Signs signs = Signs::allowed) {
  bool negative = false;
  if (signs == Signs::allowed && at < end && is_sign(*at)) negative = *at++ == '-';
  const char* first = at;
  std::uint64_t magnitude = 0;  // exact up to 19 digits
  at = add_digits(at, end, magnitude);
  if (at < end && !ends(*at)) return {NumberFault::bad_character, at};
  if (at == first) return {NumberFault::no_digits, at};
  if (at - first > 18) magnitude = saturated_magnitude(first, at);
  if (magnitude > (negative ? std::uint64_t{2147483648} : std::uint64_t{2147483647})) {
    return {NumberFault::out_of_range, first};
  }
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return {NumberFault::none, at};
}

// Where the parts of a real's mantissa stand, as one pass over it found them.
struct RealText {
  const char* begin;           // the sign or first character
  const char* mantissa_begin;  // after the sign
  const char* point;           // the decimal point, or nullptr
  const char* mantissa_end;
  bool negative;
};

namespace real_scan {

// The powers of ten a plain decimal is divided by; all exact floats.
inline constexpr float powers_of_ten[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F, 1e8F, 1e9F, 1e10F};

constexpr bool is_exponent_mark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

// The scan on from a mantissa that is not a plain decimal: one without
// digits, one with an exponent after it, or digits beyond the plain
// conversion.
// (The mantissa's parts are passed one by one so that the plain path keeps
// them in registers.)
NumberScan finish(const char* begin, const char* point, const char* mantissa_end, const char* end, bool (*ends)(char),
                  float& value, std::string& spare);

}  // namespace real_scan

// One pass over a real: an optional sign, digits with an optional point,
// and an optional exponent written E, D or Q (either case) with an
// optionally signed integer, or as a sign straight after the digits
// ("1.0+2"); up to the end or to a character for which ends(c) holds. The
// decimal value is rounded once, to the nearest single-precision real; a
// value too small for it becomes zero. `spare` holds the text rewritten for
// the standard conversion when the exponent is not marked E.
//
// A plain decimal, whose digits make at most 2^24 and whose decimals are at
// most ten, is converted on the way: both are exact floats, so one division
// rounds correctly. Everything else goes on in real_scan::finish, from where
// the mantissa ends, to std::from_chars. Inline: it is the inner loop of
// every time step read.
template <class Ends>
NumberScan scan_real(const char* at, const char* end, Ends ends, float& value, std::string& spare) {
  const char* begin = at;
  bool negative = at < end && *at == '-';
  if (at < end && is_sign(*at)) ++at;
  const char* first = at;
  // Up to 19 digits are exact in 64 bits; whether they fit 2^24 is asked once.
  std::uint64_t digits = 0;
  at = add_digits(at, end, digits);
  const char* point = nullptr;
  std::ptrdiff_t decimals = 0;
  if (at < end && *at == '.') {
    point = at++;
    at = add_digits(at, end, digits);
    decimals = at - point - 1;
  }
  // One to 19 digits (so none was lost), making at most 2^24.
  auto digit_count = static_cast<std::size_t>(at - first) - (point != nullptr ? 1 : 0);
  bool plain = digit_count - 1 < 19 && digits <= (1U << 24) && decimals <= 10;
  if (plain && (at == end || ends(*at))) [[likely]] {
    float magnitude = static_cast<float>(digits) / real_scan::powers_of_ten[decimals];
    value = negative ? -magnitude : magnitude;
    return {NumberFault::none, at};
  }
  // A value of its own, so that the plain path keeps `value` out of memory.
  float converted = value;
  NumberScan scan = real_scan::finish(begin, point, at, end, static_cast<bool (*)(char)>(ends), converted, spare);
  value = converted;
  return scan;
}

}  // namespace palbrex::textio
