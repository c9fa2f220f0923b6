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

#include "textio/number_scan.hpp"
#include "textio/output_edits.hpp"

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
  return edit_real(field.data(), shape.width, shape.decimals, value) ? field : "(does not fit)";
}

std::string general(FieldShape shape, float value) {
  std::string field(static_cast<std::size_t>(shape.width), '?');
  return edit_real_general(field.data(), shape.width, shape.decimals, value) ? field : "(does not fit)";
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
    if (!edit_real(blanked.data(), shape.width, shape.decimals, value, Field::blank)) blanked = "(does not fit)";
    ASSERT_EQ(blanked, shortcut(shape, value)) << value;
    auto integer = static_cast<std::int32_t>(random());
    int width = 1 + n % 12;
    std::string integer_blanked(static_cast<std::size_t>(width), ' ');
    std::string integer_full(static_cast<std::size_t>(width), '?');
    bool fits = edit_integer(integer_blanked.data(), width, integer >> (n % 31), Field::blank);
    ASSERT_EQ(fits, edit_integer(integer_full.data(), width, integer >> (n % 31))) << (integer >> (n % 31));
    if (fits) {
      ASSERT_EQ(integer_blanked, integer_full) << (integer >> (n % 31));
    }
  }
}

// Decimal texts against the standard conversion to the nearest float: up to
// nine digits most take the plain path inside the scan, longer ones the
// standard conversion; both must give the same float.
TEST(RealScan, RandomDecimalsMatchTheStandardConversion) {
  std::mt19937_64 random(1995);
  for (int n = 0; n < 2'000'000; ++n) {
    int digits = 1 + static_cast<int>(random() % 12);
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
    std::string spare;
    NumberScan scan = scan_real(text.data(), text.data() + text.size(), ends_nowhere, got, spare);
    ASSERT_EQ(scan.fault, NumberFault::none) << text;
    ASSERT_EQ(scan.stop, text.data() + text.size()) << text;
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " vs " << expected;
  }
}

// Integer texts of up to 21 digits against the standard conversion, which
// tells a value beyond the 32-bit range by its error.
TEST(IntegerScan, RandomIntegersMatchTheStandardConversion) {
  std::mt19937_64 random(2024);
  for (int n = 0; n < 1'000'000; ++n) {
    int digits = 1 + static_cast<int>(random() % 21);
    std::string text = (random() % 3 == 0) ? "-" : "";
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + (k == 0 && n % 5 == 0 ? 0 : random() % 10));
    std::int32_t expected = 0;
    bool in_range = std::from_chars(text.data(), text.data() + text.size(), expected).ec == std::errc();
    std::int32_t got = -1;
    NumberScan scan = scan_integer(text.data(), text.data() + text.size(), ends_nowhere, got);
    ASSERT_EQ(scan.fault, in_range ? NumberFault::none : NumberFault::out_of_range) << text;
    if (in_range) {
      ASSERT_EQ(got, expected) << text;
    }
  }
}

}  // namespace
}  // namespace palbrex::textio
