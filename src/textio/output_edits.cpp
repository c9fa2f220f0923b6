#include "textio/output_edits.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace palbrex::textio {

namespace {

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// "00" to "99": two digits written per division.
constexpr auto digit_pairs = [] {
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

// Writes every decimal digit of value (at least one) so that they end just
// before `end` and start no earlier than `begin`; returns where they start,
// or nullptr when they do not fit.
char* put_all_digits(char* begin, char* end, std::uint32_t value) {
  for (; value >= 100; value /= 100) {
    if (end - begin < 2) return nullptr;
    end -= 2;
    std::memcpy(end, &digit_pairs[2 * (value % 100)], 2);
  }
  if (value >= 10) {
    if (end - begin < 2) return nullptr;
    end -= 2;
    std::memcpy(end, &digit_pairs[2 * value], 2);
  } else {
    if (end == begin) return nullptr;
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

void blank_before(char* field, char* at) {
  while (at > field) *--at = ' ';
}

}  // namespace

bool edit_integer(char* field, int width, std::int32_t value, Field field_state) {
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // Written from the right, never left of the field: a value that does not
  // fit is found on the way.
  char* at = put_all_digits(field, field + width, magnitude);
  if (at == nullptr) return false;
  if (value < 0) {
    if (at == field) return false;
    *--at = '-';
  }
  if (field_state == Field::unwritten) blank_before(field, at);
  return true;
}

namespace {

// Fw.d of `digits`, the magnitude already scaled to its decimals and
// rounded, as exact double arithmetic gives it for at most nine digits.
bool edit_scaled(char* field, int width, int decimals, std::uint32_t digits, bool minus, Field field_state) {
  if (decimals + 1 > width) return false;
  // Written from the right, never left of the field: a value that does not
  // fit is found on the way.
  std::uint32_t integer_part = put_digits(field + width, digits, decimals);
  char* at = field + (width - decimals - 1);
  *at = '.';
  if (integer_part != 0) {
    at = put_all_digits(field, at, integer_part);
    if (at == nullptr) return false;
  } else if (at - field > (minus ? 1 : 0)) {
    *--at = '0';  // a value below 1 shows its "0" before the point only when there is room
  }
  if (minus) {
    if (at == field) return false;
    *--at = '-';
  }
  if (field_state == Field::unwritten) blank_before(field, at);
  return true;
}

}  // namespace

bool edit_real(char* field, int width, int decimals, float value, Field field_state) {
  if (decimals <= 12) {
    double scaled = std::fabs(static_cast<double>(value)) * powers_of_ten[decimals];
    // At most nine digits, and finite: the exact shortcut.
    if (scaled < 999999999.5) {
      // Adding and taking away 2^52 rounds to a whole number, ties to even.
      auto digits = static_cast<std::uint32_t>((scaled + 0x1p52) - 0x1p52);
      return edit_scaled(field, width, decimals, digits, std::signbit(value) && digits != 0, field_state);
    }
  }
  return edit_real_general(field, width, decimals, value);
}

namespace {

// The decimal digits of a magnitude, and how many of them stand before the
// point (none or fewer for a value below 1).
struct DecimalDigits {
  // FLT_MAX has 39 digits before the point; the decimals are fewer than the
  // widest field.
  static constexpr std::size_t capacity = 39 + 1 + max_number_width;
  char digits[capacity];
  int count = 0;
  int point_at = 0;
};

constexpr int max_significant = 9;

// The magnitude rounded to `decimals`, exactly as the general conversion
// gives it.
bool fixed_digits(float magnitude, int decimals, DecimalDigits& out) {
  char fixed[DecimalDigits::capacity + 1];
  auto result = std::to_chars(fixed, fixed + sizeof fixed, magnitude, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return false;
  const char* p = fixed;
  out.count = 0;
  while (p < result.ptr && *p != '.') out.digits[out.count++] = *p++;
  out.point_at = out.count;
  if (p < result.ptr) ++p;
  while (p < result.ptr) out.digits[out.count++] = *p++;
  return true;
}

// The magnitude rounded once at its ninth significant digit; the field's
// further digit positions are zeros.
bool nine_significant(float magnitude, int decimals, DecimalDigits& out) {
  char scientific[32];
  auto result = std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific,
                              max_significant - 1);
  if (result.ec != std::errc()) return false;
  char leading[max_significant];
  int n = 0;
  const char* p = scientific;
  for (; p < result.ptr && *p != 'e'; ++p) {
    if (*p != '.' && n < max_significant) leading[n++] = *p;
  }
  int exponent = 0;
  if (p == result.ptr || std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent).ec != std::errc()) {
    return false;
  }
  int leading_at = exponent + 1;  // digits of `leading` before the point
  int integer_digits = std::max(leading_at, 1);
  out.count = integer_digits + decimals;
  out.point_at = integer_digits;
  if (out.count > static_cast<int>(DecimalDigits::capacity)) return false;
  for (int k = 0; k < out.count; ++k) {
    int index = k - (integer_digits - leading_at);
    out.digits[k] = index >= 0 && index < n ? leading[index] : '0';
  }
  return true;
}

// Sign, integer digits, point and decimals right-justified in the field.
bool lay_out(char* field, int width, int decimals, bool negative, const DecimalDigits& d) {
  bool all_zero = std::all_of(d.digits, d.digits + d.count, [](char c) { return c == '0'; });
  bool minus = negative && !all_zero;
  // A value below 1 shows its "0" before the point only when there is room.
  bool zero_before_point = d.point_at == 1 && d.digits[0] == '0';
  int integer_length = zero_before_point ? 0 : d.point_at;
  int length = (minus ? 1 : 0) + integer_length + 1 + decimals;
  if (zero_before_point && length < width) {
    integer_length = 1;
    ++length;
  }
  if (length > width) return false;
  char* out = field;
  std::memset(out, ' ', static_cast<std::size_t>(width - length));
  out += width - length;
  if (minus) *out++ = '-';
  std::memcpy(out, d.digits + (d.point_at - integer_length), static_cast<std::size_t>(integer_length));
  out += integer_length;
  *out++ = '.';
  std::memcpy(out, d.digits + d.point_at, static_cast<std::size_t>(decimals));
  return true;
}

}  // namespace

bool edit_real_general(char* field, int width, int decimals, float value) {
  if (!std::isfinite(value) || width > max_number_width || decimals >= width) return false;
  DecimalDigits digits;
  if (!fixed_digits(std::fabs(value), decimals, digits)) return false;
  int first_nonzero = 0;
  while (first_nonzero < digits.count && digits.digits[first_nonzero] == '0') ++first_nonzero;
  if (digits.count - first_nonzero > max_significant && !nine_significant(std::fabs(value), decimals, digits)) {
    return false;
  }
  return lay_out(field, width, decimals, std::signbit(value), digits);
}

void edit_text(char* field, int width, std::string_view text) {
  auto w = static_cast<std::size_t>(width);
  std::size_t shown = std::min(w, text.size());
  std::memcpy(field + (w - shown), text.data(), shown);
}

}  // namespace palbrex::textio
