#include "textio/number_scan.hpp"

#include <charconv>
#include <string_view>
#include <system_error>

namespace palbrex::textio::real_scan {

namespace {

// Where an exponent stands and its value, saturated.
struct Exponent {
  const char* begin = nullptr;  // its sign or first digit; nullptr without one
  bool e_marked = false;        // written with E or e, as the standard conversion reads it
  long value = 0;
};

NumberScan exponent(const char* at, const char* end, bool (*ends)(char), Exponent& exponent) {
  if (is_exponent_mark(*at)) {
    exponent.e_marked = *at == 'E' || *at == 'e';
    exponent.begin = ++at;
    if (at < end && is_sign(*at)) ++at;
  } else if (is_sign(*at)) {
    exponent.begin = at++;
  } else {
    return {NumberFault::bad_character, at};
  }
  const char* first = at;
  for (; at < end && is_digit(*at); ++at) exponent.value = std::min(exponent.value * 10 + (*at - '0'), 1000000L);
  if (at < end && !ends(*at)) return {NumberFault::bad_character, at};
  if (at == first) return {NumberFault::no_digits, at};
  if (*exponent.begin == '-') exponent.value = -exponent.value;
  return {NumberFault::none, at};
}

// The power of ten just above the mantissa's first non-zero digit (0 for
// 0.5, 3 for 123), to tell a value too large from one too small.
long leading_position(const RealText& text) {
  const char* integer_end = text.point != nullptr ? text.point : text.mantissa_end;
  const char* first = text.mantissa_begin;
  while (first < integer_end && *first == '0') ++first;
  if (first < integer_end) return integer_end - first;
  if (text.point == nullptr) return 0;
  const char* fraction = text.point + 1;
  const char* nonzero = fraction;
  while (nonzero < text.mantissa_end && *nonzero == '0') ++nonzero;
  return -(nonzero - fraction);
}

// std::from_chars over the number, or over a copy in the form it reads
// ("[-]digits[.digits][e[sign]digits]") when it is written otherwise.
NumberScan convert(const RealText& text, const Exponent& exponent, const char* stop, float& value, std::string& spare) {
  std::string_view convertible(text.begin, static_cast<std::size_t>(stop - text.begin));
  if (*text.begin == '+' || (exponent.begin != nullptr && !exponent.e_marked)) {
    spare.clear();
    if (text.negative) spare += '-';
    spare.append(text.mantissa_begin, text.mantissa_end);
    if (exponent.begin != nullptr) {
      spare += 'e';
      spare.append(exponent.begin, stop);
    }
    convertible = spare;
  }
  float converted = 0.0F;
  auto result = std::from_chars(convertible.data(), convertible.data() + convertible.size(), converted,
                                std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (leading_position(text) + exponent.value > 0) return {NumberFault::out_of_range, text.begin};
    converted = text.negative ? -0.0F : 0.0F;  // too small: the nearest real is zero
  } else if (result.ec != std::errc() || result.ptr != convertible.data() + convertible.size()) {
    return {NumberFault::bad_character, text.begin};
  }
  value = converted;
  return {NumberFault::none, stop};
}

}  // namespace

NumberScan finish(const char* begin, const char* point, const char* mantissa_end, const char* end, bool (*ends)(char),
                  float& value, std::string& spare) {
  const char* mantissa_begin = begin < end && is_sign(*begin) ? begin + 1 : begin;
  const RealText text{begin, mantissa_begin, point, mantissa_end, *begin == '-'};
  const char* at = mantissa_end;
  bool ended = at == end || ends(*at);
  bool has_digits = at - text.mantissa_begin > (text.point != nullptr ? 1 : 0);
  if (!has_digits) {
    bool marked = !ended && (is_exponent_mark(*at) || is_sign(*at));
    return {ended || marked ? NumberFault::no_digits : NumberFault::bad_character, at};
  }
  Exponent found;
  if (!ended) {
    NumberScan scan = exponent(at, end, ends, found);
    if (scan.fault != NumberFault::none) return scan;
    at = scan.stop;
  }
  return convert(text, found, at, value, spare);
}

}  // namespace palbrex::textio::real_scan
