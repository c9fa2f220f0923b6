/*
 * Converts decimal text to 32-bit integers and single-precision reals, and writes such values back
 * into fixed-width fields. A real being read goes first through the quick inline scan; text that
 * scan does not take to its end is checked character by character, respelled if need be and handed
 * to std::from_chars. A real being written goes through scaled whole-number arithmetic when nine
 * digits are enough, and through std::to_chars otherwise. Reading reports a fault as a kind and an
 * offset, while a value too wide for its field becomes asterisks. The only data shared between
 * calls are constant tables, so calls may come in any order.
 */
#include "textio/number_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace palbrex::textio {

namespace {

// Ends at 1e12 because format_fixed_exact relies on exact products: a float has 24 significant
// bits and 5^12 needs 28, so their product fits the 53 bits of a double. A longer table would lose
// that.
constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// "00" to "99": two digits written per division.
constexpr auto digit_pairs = [] {
  // The pair for n starts at index 2n, so 42 stands at 84 and 85.
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
    pairs[static_cast<std::size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// Writes the `count` lowest decimal digits of value so that they end just
// before `end`; returns value without them.
std::uint32_t put_digits(char* end, std::uint32_t value, int count) {
  // Works from the right, two digits at a time. A value that runs out early is padded with zeros:
  // 5 with count 3 gives "005". With 12345 and count 2 it writes "45" and returns 123, which is
  // how format_fixed_exact parts decimals from whole digits.
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &digit_pairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return value;
}

// Zero counts as one digit. Each division by 100 accounts for two: 12345 goes to 123 and then 1,
// making 5.
int digit_count(std::uint32_t value) {
  int count = 1;
  for (; value >= 100; value /= 100) count += 2;
  return value >= 10 ? count + 1 : count;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_mark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

void fill_asterisks(char* field, int width) { std::memset(field, '*', static_cast<std::size_t>(width)); }

// The parts of a real's text, found by one pass over it.
struct RealParts {
  std::size_t mantissa_begin = 0;  // after the sign
  std::size_t mantissa_end = 0;
  std::size_t exponent_begin = 0;  // the exponent's sign or first digit
  bool has_exponent = false;
  bool plain_e = false;  // exponent marked by E or e
};

// Checks the whole text and records where its parts lie, without computing a value. On success a
// recorded exponent has at least one digit, which decimal_magnitude relies on when it indexes the
// text.
NumberScan scan_real(std::string_view text, RealParts& parts) {
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) ++i;
  parts.mantissa_begin = i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (is_digit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  parts.mantissa_end = i;
  if (!digits) {
    // With no mantissa digits, an exponent mark or sign here means the digits are missing ("E5"
    // gives no_digits at 0), while another character is itself the fault ("x" gives bad_character
    // at 0).
    if (i < text.size() && !is_exponent_mark(text[i]) && !is_sign(text[i])) return {NumberFault::bad_character, i};
    return {NumberFault::no_digits, i};
  }
  if (i == text.size()) return {};
  parts.has_exponent = true;
  if (is_exponent_mark(text[i])) {
    parts.plain_e = text[i] == 'E' || text[i] == 'e';
    ++i;
    // Set before the sign is skipped, so that copying from here on keeps the sign of the exponent.
    parts.exponent_begin = i;
    if (i < text.size() && is_sign(text[i])) ++i;
  } else if (is_sign(text[i])) {
    parts.exponent_begin = i;
    ++i;
  } else {
    // A second point also ends up here: "1.2.3" is refused at offset 3.
    return {NumberFault::bad_character, i};
  }
  std::size_t exponent_digits = i;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return {NumberFault::bad_character, i};
  }
  if (i == exponent_digits) return {NumberFault::no_digits, i};
  return {};
}

// Decimal magnitude of the value: the power of ten of its first non-zero
// digit, saturated. Tells an overflow from an underflow.
long decimal_magnitude(std::string_view text, const RealParts& parts) {
  long position = 0;  // digits before the point, counted from the first non-zero one
  bool seen_nonzero = false;
  bool after_point = false;
  long leading_fraction_zeros = 0;
  for (std::size_t i = parts.mantissa_begin; i < parts.mantissa_end; ++i) {
    char c = text[i];
    if (c == '.') {
      after_point = true;
    } else if (!seen_nonzero && c == '0') {
      if (after_point) ++leading_fraction_zeros;
    } else {
      seen_nonzero = true;
      if (!after_point)
        ++position;
      else
        break;
    }
  }
  if (!seen_nonzero) return 0;
  // One more than the exponent of scientific notation: "100.5" gives 3, "0.5" gives 0 and "0.05"
  // gives -1.
  long magnitude = position > 0 ? position : -leading_fraction_zeros;
  if (parts.has_exponent) {
    long exponent = 0;
    std::size_t i = parts.exponent_begin;
    bool negative = text[i] == '-';
    if (is_sign(text[i])) ++i;
    // The cap keeps an exponent of any length from overflowing a long, even one of 32 bits, and is
    // far beyond the range of a float.
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

}  // namespace

// Checks every character before looking at the size, so "99999999999x" is reported as a bad
// character at 11 and not as out of range. The value is set only on success.
NumberScan parse_integer(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && is_sign(text[i])) {
    negative = text[i] == '-';
    ++i;
  }
  std::size_t first_digit = i;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return {NumberFault::bad_character, i};
  }
  // Reached by an empty text as well as by a lone sign.
  if (first_digit == text.size()) return {NumberFault::no_digits, first_digit};
  // Accumulate negatively so that -2147483648 fits.
  std::int64_t magnitude = 0;
  for (i = first_digit; i < text.size(); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Leaving as soon as the limit is passed keeps the 64-bit product from overflowing, however
    // many digits follow. 2^31 itself is let through because it is valid after a minus sign; the
    // check after the loop refuses it without one.
    if (magnitude > std::int64_t{2147483648}) return {NumberFault::out_of_range, first_digit};
  }
  if (!negative && magnitude == std::int64_t{2147483648}) return {NumberFault::out_of_range, first_digit};
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return {};
}

NumberScan parse_real(std::string_view text, float& value, std::string& spare) {
  const char* end = text.data() + text.size();
  // Reaching the end means the whole text was plain and value is set. Stopping short, as at the E
  // of "1.5E3", or returning nullptr sends the text through the full scan.
  if (scan_plain_real(text.data(), end, value) == end) return {};
  RealParts parts;
  NumberScan scan = scan_real(text, parts);
  if (scan.fault != NumberFault::none) return scan;

  // The standard conversion reads "[-]digits[.digits][e[sign]digits]";
  // other spellings are rewritten into that form first.
  std::string_view convertible = text;
  bool leading_plus = text[0] == '+';
  // std::from_chars takes neither a leading plus nor a D or Q mark, and needs a mark before the
  // exponent's sign. So "+1.5" becomes "1.5", "-1.0D2" becomes "-1.0e2" and "1.0+2" becomes
  // "1.0e+2".
  if (leading_plus || (parts.has_exponent && !parts.plain_e)) {
    spare.assign(text.substr(leading_plus ? 1 : 0, parts.mantissa_end - (leading_plus ? 1 : 0)));
    if (parts.has_exponent) {
      spare += 'e';
      spare.append(text.substr(parts.exponent_begin));
    }
    convertible = spare;
  }
  float converted = 0.0F;
  auto result = std::from_chars(convertible.data(), convertible.data() + convertible.size(), converted,
                                std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // The library gives the same error for too large and too small. "1e39" has magnitude 40 and is
    // a fault; "1e-50" has magnitude -49 and becomes zero, keeping its minus sign.
    if (decimal_magnitude(text, parts) > 0) return {NumberFault::out_of_range, 0};
    converted = text[0] == '-' ? -0.0F : 0.0F;  // too small: the nearest real is zero
  } else if (result.ec != std::errc() || result.ptr != convertible.data() + convertible.size()) {
    return {NumberFault::bad_character, 0};
  }
  value = converted;
  return {};
}

void format_integer(char* field, int width, std::int32_t value, Field field_state) {
  // Negated in unsigned arithmetic, because -2147483648 has no positive counterpart in 32 bits.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int digits = digit_count(magnitude);
  int length = digits + (value < 0 ? 1 : 0);
  if (length > width) return fill_asterisks(field, width);
  // For -42 in five columns the digits take columns 3 and 4, the minus goes to column 2, and
  // columns 0 and 1 are blanked unless the caller says they already are.
  put_digits(field + width, magnitude, digits);
  int at = width - length;
  if (value < 0) field[at] = '-';
  if (field_state == Field::unwritten) {
    while (at > 0) field[--at] = ' ';
  }
}

namespace {

// Returns false, with the field untouched, when the value needs the general conversion. True means
// the field is finished, even if with asterisks.
bool format_fixed_exact(char* field, int width, int decimals, float value, Field field_state) {
  if (decimals > 12) return false;
  double scaled = std::fabs(static_cast<double>(value)) * powers_of_ten[decimals];
  // Anything from 999999999.5 up would round to ten digits. Written as a negated comparison so
  // that NaN, which compares false with everything, is turned away too.
  if (!(scaled < 999999999.5)) return false;  // more than nine digits, or not finite
  // Adding and taking away 2^52 rounds to a whole number, ties to even.
  auto digits = static_cast<std::uint32_t>((scaled + 0x1p52) - 0x1p52);
  // Decided after rounding, so -0.001 with two decimals is written as 0.00 without a sign.
  bool minus = std::signbit(value) && digits != 0;
  // Must come before the digits are placed, since the decimals and point would otherwise start to
  // the left of the field.
  if (decimals + 1 > width) {
    fill_asterisks(field, width);
    return true;
  }
  std::uint32_t integer_part = put_digits(field + width, digits, decimals);
  int at = width - decimals - 1;
  field[at] = '.';
  int integer_digits = integer_part == 0 ? 0 : digit_count(integer_part);
  // A value below 1 shows its "0" before the point only when there is room.
  bool zero_before_point = integer_part == 0 && at > (minus ? 1 : 0);
  if (integer_digits + (minus ? 1 : 0) > at) {
    fill_asterisks(field, width);
    return true;
  }
  put_digits(field + at, integer_part, integer_digits);
  at -= integer_digits;
  if (zero_before_point) field[--at] = '0';
  if (minus) field[--at] = '-';
  if (field_state == Field::unwritten) {
    while (at > 0) field[--at] = ' ';
  }
  return true;
}

}  // namespace

void format_fixed(char* field, int width, int decimals, float value, Field field_state) {
  if (format_fixed_exact(field, width, decimals, value, field_state)) return;
  // The blank state is not passed on, because the general form writes all the columns itself.
  format_fixed_general(field, width, decimals, value);
}

void format_fixed_general(char* field, int width, int decimals, float value) {
  if (!std::isfinite(value)) {
    fill_asterisks(field, width);
    return;
  }
  constexpr int max_significant = 9;
  // Digits of |value| and where the point falls among them.
  char digits[400];
  int digit_count = 0;
  int point_at = 0;  // number of digits before the point (may be <= 0)
  {
    // Room for the 39 whole digits of the largest float, the point and 360 decimals.
    char fixed[400];
    auto result = std::to_chars(fixed, fixed + sizeof fixed, std::fabs(value), std::chars_format::fixed, decimals);
    const char* end = result.ptr;
    const char* p = fixed;
    while (p < end && *p != '.') digits[digit_count++] = *p++;
    point_at = digit_count;
    if (p < end) ++p;
    while (p < end) digits[digit_count++] = *p++;
  }
  int first_nonzero = 0;
  while (first_nonzero < digit_count && digits[first_nonzero] == '0') ++first_nonzero;
  // Leading zeros do not count as significant. 123456.7890625 with five decimals has eleven
  // digits, so it is taken again as 1.23456789e+05 and written as 123456.78900.
  if (digit_count - first_nonzero > max_significant) {
    // Round the exact value once at its ninth significant digit; the field's
    // further digit positions are written as zeros.
    char scientific[32];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                std::chars_format::scientific, max_significant - 1);
    char leading[max_significant];
    int n = 0;
    const char* p = scientific;
    for (; *p != 'e'; ++p) {
      if (*p != '.') leading[n++] = *p;
    }
    int exponent = 0;
    // std::from_chars reads a minus sign but not a plus, so the plus of "e+05" is stepped over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    int leading_at = exponent + 1;  // digits of `leading` before the point
    int integer_digits = std::max(leading_at, 1);
    digit_count = integer_digits + decimals;
    point_at = integer_digits;
    for (int k = 0; k < digit_count; ++k) {
      // Shifts the digits right when the value is below 1. With exponent -2, leading_at is -1 and
      // the shift is 2, so one zero stands before the point and one after it ahead of the first
      // significant digit.
      int index = k - (integer_digits - leading_at);
      digits[k] = index >= 0 && index < n ? leading[index] : '0';
    }
  }
  bool all_zero = std::all_of(digits, digits + digit_count, [](char c) { return c == '0'; });
  bool minus = std::signbit(value) && !all_zero;
  // A value below 1 shows its "0" before the point only when there is room.
  bool zero_before_point = point_at == 1 && digits[0] == '0';
  int integer_length = zero_before_point ? 0 : point_at;
  int length = (minus ? 1 : 0) + integer_length + 1 + decimals;
  // The optional zero is counted only once the rest is known to leave a column for it, so it never
  // causes asterisks by itself.
  if (zero_before_point && length < width) {
    integer_length = 1;
    ++length;
  }
  if (length > width) {
    fill_asterisks(field, width);
    return;
  }
  char* out = field;
  std::memset(out, ' ', static_cast<std::size_t>(width - length));
  out += width - length;
  if (minus) *out++ = '-';
  std::memcpy(out, digits + (point_at - integer_length), static_cast<std::size_t>(integer_length));
  out += integer_length;
  *out++ = '.';
  std::memcpy(out, digits + point_at, static_cast<std::size_t>(decimals));
}

// The longest result, "-2147483648", has 11 characters, so the buffer is large enough for every
// value. The view points into the caller's buffer, has no terminating null and lasts only as long
// as that buffer is kept unchanged.
std::string_view integer_text(std::int32_t value, char (&buffer)[12]) {
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace palbrex::textio
