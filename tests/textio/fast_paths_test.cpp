// The record path's shortcuts against the general conversions they stand in
// for: every halfway case of Fw.d that a float can hold, and millions of
// random values and decimal texts.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "textio/number_text.hpp"

namespace palbrex::textio {
namespace {

struct FieldShape {
  int width;
  int decimals;
};

// The fields the program writes, and some beside them.
constexpr FieldShape shapes[] = {{8, 3}, {7, 1}, {6, 0}, {5, 3}, {4, 3}, {10, 4}, {12, 6}, {14, 8}, {3, 1}};

std::string shortcut(FieldShape shape, float value) {
  std::string field(static_cast<std::size_t>(shape.width), '?');
  format_fixed(field.data(), shape.width, shape.decimals, value);
  return field;
}

std::string general(FieldShape shape, float value) {
  std::string field(static_cast<std::size_t>(shape.width), '?');
  format_fixed_general(field.data(), shape.width, shape.decimals, value);
  return field;
}

// A value lies halfway between two d-decimal neighbours exactly when it is
// an odd multiple of 2^-(d+1); these are all such floats of both signs up to
// the field's reach.
TEST(FixedShortcut, EveryHalfwayCaseRoundsToEvenLikeTheGeneralPath) {
  for (FieldShape shape : shapes) {
    double step = std::ldexp(1.0, -(shape.decimals + 1));
    // All of them for the narrow fields; the first 200000 for the wide ones.
    double reach = std::min(std::pow(10.0, shape.width - shape.decimals - 1), 4e5 * step);
    long cases = 0;
    for (double odd = 1; odd * step < reach; odd += 2) {
      auto value = static_cast<float>(odd * step);
      if (static_cast<double>(value) != odd * step) continue;  // not a float
      for (float signed_value : {value, -value}) {
        ASSERT_EQ(shortcut(shape, signed_value), general(shape, signed_value))
            << "F" << shape.width << "." << shape.decimals << " of " << signed_value;
      }
      ++cases;
    }
    EXPECT_GT(cases, 0) << "F" << shape.width << "." << shape.decimals;
  }
}

TEST(FixedShortcut, RandomValuesMatchTheGeneralPath) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> magnitude(-3.0, 10.0);  // 10^-3 .. 10^10
  for (int n = 0; n < 1'000'000; ++n) {
    FieldShape shape = shapes[n % std::size(shapes)];
    float value = static_cast<float>(std::pow(10.0, magnitude(random)));
    if ((random() & 1) != 0) value = -value;
    ASSERT_EQ(shortcut(shape, value), general(shape, value))
        << "F" << shape.width << "." << shape.decimals << " of " << value;
  }
  // Raw bit patterns reach denormals, zeros, infinities and NaNs too.
  for (int n = 0; n < 1'000'000; ++n) {
    FieldShape shape = shapes[n % std::size(shapes)];
    auto bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    ASSERT_EQ(shortcut(shape, value), general(shape, value))
        << "F" << shape.width << "." << shape.decimals << " of bits " << bits;
  }
}

// The record writer blanks a field before the value goes in; the value's
// characters must come out the same as when the formatter writes the blanks.
TEST(FixedShortcut, AFieldBlankedBeforehandEndsTheSame) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> magnitude(-3.0, 6.0);
  for (int n = 0; n < 200'000; ++n) {
    FieldShape shape = shapes[n % std::size(shapes)];
    float value = static_cast<float>(std::pow(10.0, magnitude(random))) * ((n & 1) != 0 ? -1.0F : 1.0F);
    std::string blanked(static_cast<std::size_t>(shape.width), ' ');
    format_fixed(blanked.data(), shape.width, shape.decimals, value, Field::blank);
    ASSERT_EQ(blanked, shortcut(shape, value)) << value;
    auto integer = static_cast<std::int32_t>(random());
    int width = 1 + n % 12;
    std::string integer_blanked(static_cast<std::size_t>(width), ' ');
    std::string integer_full(static_cast<std::size_t>(width), '?');
    format_integer(integer_blanked.data(), width, integer >> (n % 31), Field::blank);
    format_integer(integer_full.data(), width, integer >> (n % 31));
    ASSERT_EQ(integer_blanked, integer_full) << (integer >> (n % 31));
  }
}

// Plain decimal texts against the standard conversion to the nearest float.
TEST(RealShortcut, RandomPlainDecimalsMatchTheStandardConversion) {
  std::mt19937_64 random(1995);
  for (int n = 0; n < 2'000'000; ++n) {
    int digits = 1 + static_cast<int>(random() % 9);
    int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    std::string text = (random() % 4 == 0) ? "-" : "";
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    float expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    float got = -1;
    const char* stop = scan_plain_real(text.data(), text.data() + text.size(), got);
    if (stop == nullptr) continue;  // left to the general path
    ASSERT_EQ(stop, text.data() + text.size()) << text;
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " vs " << expected;
  }
}

TEST(IntegerShortcut, PlainIntegersMatchTheGeneralPathOrStepAside) {
  const char* texts[] = {"0", "-0", "+7", "9999", "-999999999", "123456789", "1234567890", "-2147483648", "12a"};
  for (const char* text : texts) {
    std::string_view view(text);
    std::int32_t got = -1;
    const char* stop = scan_plain_integer(view.data(), view.data() + view.size(), got);
    if (stop == nullptr || stop != view.data() + view.size()) continue;  // left to the general path
    std::int32_t expected = -2;
    ASSERT_EQ(parse_integer(view, expected).fault, NumberFault::none) << text;
    EXPECT_EQ(got, expected) << text;
  }
  // Ten digits are left to the general path, which checks the range.
  std::string_view ten = "2147483648";
  std::int32_t value = 0;
  EXPECT_EQ(scan_plain_integer(ten.data(), ten.data() + ten.size(), value), nullptr);
}

}  // namespace
}  // namespace palbrex::textio
