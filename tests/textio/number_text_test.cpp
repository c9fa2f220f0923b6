/*
 * Checks number conversion in both directions: text to integer or real, and integer or real to a
 * field of fixed width. The parsing tests walk tables of texts and compare the value or the fault,
 * with an offset where a bad character is expected. The field tests give each writer a column
 * range inside a larger guarded buffer, so the result and any stray write are seen together. One
 * table of real fields serves two writers, which ties their rounding and layout to each other.
 * Expected fields are literal strings, blanks included.
 */
#include "textio/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace palbrex::textio {
namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr float float_max = std::numeric_limits<float>::max();
// The smallest positive float, 2^-149 or about 1.4e-45. Half of it, about 7.006e-46, is the border
// between rounding up to it and rounding to zero, hence the rows 7.1e-46 and 7e-46.
constexpr float denormal_min = std::numeric_limits<float>::denorm_min();

// Gives the checks a readable word to print. The return after the switch is reached only for a
// value outside the listed enumerators.
const char* fault_name(NumberFault fault) {
  switch (fault) {
    case NumberFault::none:
      return "none";
    case NumberFault::bad_character:
      return "bad_character";
    case NumberFault::no_digits:
      return "no_digits";
    case NumberFault::out_of_range:
      return "out_of_range";
  }
  return "?";
}

// ---------------------------------------------------------------- integers

struct IntegerGood {
  const char* text;
  std::int32_t value;
};

// The most negative value has no positive counterpart in 32 bits, so it cannot be reached by
// reading 2147483648 into an int32 and negating. Its rows, with and without leading zeros, guard
// that end of the range.
TEST(ParseInteger, AcceptsSignedDecimalDigits) {
  const std::vector<IntegerGood> rows = {
      {"9999", 9999},
      {"0", 0},
      {"-0", 0},
      {"-0012", -12},
      {"+5", 5},
      {"000000000000000000000042", 42},  // leading zeros never overflow
      {"2147483647", int_max},
      {"-2147483648", int_min},
      {"+0002147483647", int_max},
      {"-0002147483648", int_min},
  };
  for (const IntegerGood& row : rows) {
    SCOPED_TRACE(row.text);
    // A start value that no row expects, so a parser that returns without storing anything fails
    // the comparison.
    std::int32_t value = -77;
    NumberScan scan = parse_integer(row.text, value);
    EXPECT_STREQ(fault_name(scan.fault), "none");
    EXPECT_EQ(value, row.value);
  }
}

struct IntegerBad {
  const char* text;
  NumberFault fault;
  std::size_t at;  // checked for bad characters only
};

// The long rows guard the digit accumulation: 18446744073709551616 is 2^64, which would wrap to 0
// in an unsigned 64-bit sum and then look like a valid number. The real-looking texts show that an
// integer stops being one at the point or the exponent letter.
TEST(ParseInteger, ReportsTheFaultAndTheOffendingOffset) {
  const std::vector<IntegerBad> rows = {
      {"9999.000", NumberFault::bad_character, 4},
      {"1.e2", NumberFault::bad_character, 1},
      {"12x", NumberFault::bad_character, 2},
      {"1e2", NumberFault::bad_character, 1},
      {"abc", NumberFault::bad_character, 0},
      {"1-2", NumberFault::bad_character, 1},
      {"+-5", NumberFault::bad_character, 1},
      {"--5", NumberFault::bad_character, 1},
      {"0x10", NumberFault::bad_character, 1},
      {"-", NumberFault::no_digits, 0},
      {"+", NumberFault::no_digits, 0},
      {"2147483648", NumberFault::out_of_range, 0},
      {"-2147483649", NumberFault::out_of_range, 0},
      {"99999999999999999999", NumberFault::out_of_range, 0},  // beyond 64 bits too
      {"-18446744073709551616", NumberFault::out_of_range, 0},
  };
  for (const IntegerBad& row : rows) {
    SCOPED_TRACE(row.text);
    std::int32_t value = -77;
    NumberScan scan = parse_integer(row.text, value);
    EXPECT_STREQ(fault_name(scan.fault), fault_name(row.fault));
    // Only bad_character rows state a meaningful offset; the 0 in the others is a filler.
    if (row.fault == NumberFault::bad_character) {
      EXPECT_EQ(scan.at, row.at);
    }
  }
}

// ------------------------------------------------------------------- reals

struct RealGood {
  const char* text;
  float value;
};

// Forms with digits missing on one side of the point are accepted, as "9999." and ".5" show. An
// exponent far below the range gives zero without a fault, while one far above it is refused in
// the next test, so the two directions must be told apart.
TEST(ParseReal, ConvertsToTheNearestSinglePrecisionValue) {
  // Two adjacent floats above 1, taken with nextafter so that the expected values of the rounding
  // rows do not themselves depend on a decimal conversion of many digits.
  const float one_up = std::nextafter(1.0f, 2.0f);    // 1 + 2^-23
  const float two_up = std::nextafter(one_up, 2.0f);  // 1 + 2^-22
  const std::vector<RealGood> rows = {
      {"9999", 9999.0f},
      {"9999.000", 9999.0f},
      {"9999.", 9999.0f},
      {"-1.5", -1.5f},
      {"+2.25", 2.25f},
      {".5", 0.5f},
      {"-.5", -0.5f},
      {"0.1", 0.1f},
      {"1.e2", 100.0f},
      {"1e2", 100.0f},
      {"1E+02", 100.0f},
      {"1.0+2", 100.0f},
      {"1.0-2", 0.01f},
      {"25-1", 2.5f},
      {"2D3", 2000.0f},
      {"2d3", 2000.0f},
      {"2q-1", 0.2f},
      {"2Q+1", 20.0f},
      {"123456789012345678901234567890", 123456789012345678901234567890.0f},
      // Rounded once, straight to single precision: just below the halfway
      // point between 1 + 2^-23 and 1 + 2^-22 goes down, even though the
      // nearest double is the halfway point itself.
      {"1.0000001788139343261718749", one_up},
      {"1.000000178813934326171875", two_up},  // exactly halfway: to even
      {"1.0000001788139343261718751", two_up},
      // The top of the range: below the halfway point to 2^128 is the largest
      // real.
      {"3.4028235e38", float_max},
      {"3.40282356e38", float_max},
      {"-3.40282356e38", -float_max},
      // Too small: a denormal, or zero below half the smallest denormal.
      {"1e-45", denormal_min},
      {"7.1e-46", denormal_min},
      {"7e-46", 0.0f},
      {"1e-50", 0.0f},
      {"1e-99999999999", 0.0f},
  };
  for (const RealGood& row : rows) {
    SCOPED_TRACE(row.text);
    float value = -7.5f;
    // Declared inside the loop, so each row starts with an empty string and no row depends on the
    // order of the table.
    std::string spare;
    NumberScan scan = parse_real(row.text, value, spare);
    EXPECT_STREQ(fault_name(scan.fault), "none");
    // EXPECT_FLOAT_EQ would accept a value up to 4 units in the last place away and so hide a
    // wrong rounding; the comparison has to stay exact.
    EXPECT_EQ(value, row.value);
  }
}

struct RealBad {
  const char* text;
  NumberFault fault;
  std::size_t at;  // checked for bad characters only
};

// Digits are required both in the number and after an exponent mark: ".", "1e+" and "1.0+" each
// lack one of the two. The words inf and nan are refused at their first letter, though common
// library conversions take them.
TEST(ParseReal, ReportsTheFaultAndTheOffendingOffset) {
  const std::vector<RealBad> rows = {
      {"1.5.3", NumberFault::bad_character, 3},
      {"abc", NumberFault::bad_character, 0},
      {"12x", NumberFault::bad_character, 2},
      {"1e5x", NumberFault::bad_character, 3},
      {"1e2.5", NumberFault::bad_character, 3},
      {"1.0+2+3", NumberFault::bad_character, 5},
      {"inf", NumberFault::bad_character, 0},
      {"nan", NumberFault::bad_character, 0},
      {"0x10", NumberFault::bad_character, 1},
      {"1f3", NumberFault::bad_character, 1},
      {"1e", NumberFault::no_digits, 0},
      {"1e+", NumberFault::no_digits, 0},
      {"1.0+", NumberFault::no_digits, 0},
      {"-", NumberFault::no_digits, 0},
      {".", NumberFault::no_digits, 0},
      {"3.4028236e38", NumberFault::out_of_range, 0},
      {"3.40282357e38", NumberFault::out_of_range, 0},
      {"-1e39", NumberFault::out_of_range, 0},
      {"1d400", NumberFault::out_of_range, 0},
      {"1e99999999999", NumberFault::out_of_range, 0},
  };
  for (const RealBad& row : rows) {
    SCOPED_TRACE(row.text);
    float value = -7.5f;
    std::string spare;
    NumberScan scan = parse_real(row.text, value, spare);
    EXPECT_STREQ(fault_name(scan.fault), fault_name(row.fault));
    if (row.fault == NumberFault::bad_character) {
      EXPECT_EQ(scan.at, row.at);
    }
  }
}

// ------------------------------------------------------------------ fields

// "I4 of 7", "F8.3 of 1.0625": the case a row stands for.
template <class Value>
std::string field_case(int width, int decimals, Value value) {
  std::ostringstream text;
  // Negative decimals mark an integer case, since 0 is a valid count of decimals for a real field.
  text << (decimals < 0 ? 'I' : 'F') << width;
  if (decimals >= 0) text << '.' << decimals;
  // Nine significant digits are enough to tell any two floats apart, so the trace names the exact
  // row.
  text << " of " << std::setprecision(9) << value;
  return text.str();
}

// Runs a field writer on a buffer with guard bytes, so that a writer that
// touches more than its w columns is caught.
template <class Write>
std::string field_of(int width, Write&& write) {
  // Four guard bytes on each side make the 8 extra; the field itself starts at index 4. A column
  // that the writer leaves untouched also shows up, as '#'.
  std::vector<char> buffer(static_cast<std::size_t>(width) + 8, '#');
  write(buffer.data() + 4);
  std::string all(buffer.begin(), buffer.end());
  EXPECT_EQ(all.substr(0, 4), "####") << "written before the field";
  EXPECT_EQ(all.substr(all.size() - 4), "####") << "written after the field";
  // Exactly width characters are taken, so the writer needs no terminating zero, and one written
  // after the field would damage the guard.
  return all.substr(4, static_cast<std::size_t>(width));
}

struct IntegerField {
  int width;
  std::int32_t value;
  const char* field;
};

// The sign takes a column: -999 fills 4, while -1000 needs 5 and becomes asterisks across the
// whole width. The smallest integer needs 11 columns, so width 10 shows overflow and width 11 an
// exact fit.
TEST(FormatInteger, RightJustifiesOrFillsWithAsterisks) {
  const std::vector<IntegerField> rows = {
      {4, 7, "   7"},
      {4, -999, "-999"},
      {4, 9999, "9999"},
      {4, 10000, "****"},
      {4, -1000, "****"},
      {4, 0, "   0"},
      {6, -5, "    -5"},
      {1, 9, "9"},
      {1, -1, "*"},
      {2, -9, "-9"},
      {2, -10, "**"},
      {8, 14742, "   14742"},
      {11, int_min, "-2147483648"},
      {10, int_min, "**********"},
      {10, int_max, "2147483647"},
      {12, int_max, "  2147483647"},
  };
  for (const IntegerField& row : rows) {
    SCOPED_TRACE(field_case(row.width, -1, row.value));
    EXPECT_EQ(field_of(row.width, [&](char* at) { format_integer(at, row.width, row.value); }), row.field);
  }
}

struct FixedField {
  int width;
  int decimals;
  float value;
  const char* field;
};

// Worked out from the exact single-precision values, for example
// 2.35f = 2.349999904632568359375 and 0.0005f = 0.0005000000237487256...
const std::vector<FixedField>& fixed_rows() {
  // Built on the first call and shared by reference. The rows fix two orders of steps. Rounding
  // comes before the width check: 99.96 with one decimal becomes 100.0, which needs 5 columns and
  // overflows 4. Rounding also comes before the sign: -0.04 becomes zero, drops its minus and fits
  // 3 columns as "0.0", whereas -0.06 keeps it and gives up the leading 0 instead, as "-.1".
  static const std::vector<FixedField> rows = {
      // F8.3, the station-line field.
      {8, 3, 1.0625f, "   1.062"},  // exact half: to the even digit
      {8, 3, 0.1875f, "   0.188"},
      {8, 3, 359.9375f, " 359.938"},
      {8, 3, 2.5f, "   2.500"},
      {8, 3, -12.3456f, " -12.346"},
      {8, 3, 275.4f, " 275.400"},
      {8, 3, 9999.0f, "9999.000"},
      {8, 3, 0.0f, "   0.000"},
      {8, 3, -0.0f, "   0.000"},
      {8, 3, -0.0004f, "   0.000"},
      {8, 3, -0.0006f, "  -0.001"},
      {8, 3, 0.0005f, "   0.001"},  // just above the half
      {8, 3, denormal_min, "   0.000"},
      {8, 3, -denormal_min, "   0.000"},
      {8, 3, 12345.0f, "********"},
      {8, 3, -9999.0f, "********"},
      {8, 3, -1000.0f, "********"},
      {8, 3, 99999.0f, "********"},
      {12, 3, float_max, "************"},
      // The 0 before the point only when there is room for it.
      {4, 3, 0.5f, ".500"},
      {5, 3, 0.5f, "0.500"},
      {5, 3, -0.5f, "-.500"},
      {6, 3, -0.5f, "-0.500"},
      {4, 3, -0.5f, "****"},
      {3, 1, -0.04f, "0.0"},
      {2, 1, 0.04f, ".0"},
      {3, 1, -0.06f, "-.1"},
      {4, 1, -0.06f, "-0.1"},
      // F7.1, the station detail field: the exact value decides.
      {7, 1, 2.35f, "    2.3"},
      {7, 1, 2.45f, "    2.5"},
      {7, 1, 0.45f, "    0.4"},
      {7, 1, 0.15f, "    0.2"},
      {7, 1, 0.25f, "    0.2"},
      {7, 1, 0.35f, "    0.3"},
      {7, 1, 0.05f, "    0.1"},
      {7, 1, -0.05f, "   -0.1"},
      {7, 1, -273.15f, " -273.1"},  // -273.149993896484375
      {7, 1, 99999.9f, "99999.9"},  // 99999.8984375
      {7, 1, -99999.9f, "*******"},
      {8, 2, 1.005f, "    1.00"},
      {8, 2, 2.675f, "    2.67"},
      // A carry into a new integer digit.
      {5, 1, 99.96f, "100.0"},
      {4, 1, 99.96f, "****"},
      // No decimals: the point stays.
      {7, 0, 12.0f, "    12."},
      {7, 0, 2.5f, "     2."},
      {7, 0, 3.5f, "     4."},
      {7, 0, 0.5f, "     0."},
      {7, 0, -0.5f, "     0."},
      {7, 0, -1.5f, "    -2."},
      {3, 0, 999.0f, "***"},
      // At most 9 significant digits come from the value; further positions
      // are zeros.
      {20, 8, 123456789.0f, "  123456792.00000000"},  // the float is 123456792
      {12, 1, 1234567890.0f, "1234567940.0"},         // 1234567936 to 9 digits
      {15, 10, 1.1f, "   1.1000000200"},              // 1.10000002384...
      {16, 10, -1.1f, "   -1.1000000200"},
      {12, 10, 0.1f, "0.1000000010"},          // 0.100000001490...
      {13, 11, 1.0f / 3.0f, "0.33333334300"},  // 0.333333343267...
      {12, 3, 1048575.125f, " 1048575.120"},   // 9th digit, exact half: even
      {12, 3, 1048575.375f, " 1048575.380"},
  };
  return rows;
}

// Where the value is cut to 9 digits, that happens first and the decimals are filled after it:
// 1048575.125 is an exact half at the ninth digit, goes to the even 1048575.12 and is written with
// three decimals as 1048575.120.
TEST(FormatFixed, RoundsTheExactValueIntoItsField) {
  for (const FixedField& row : fixed_rows()) {
    SCOPED_TRACE(field_case(row.width, row.decimals, row.value));
    // The writer gets the bare address of the first column, so width and decimals must be passed
    // along from the same row that sized the buffer.
    EXPECT_EQ(field_of(row.width, [&](char* at) { format_fixed(at, row.width, row.decimals, row.value); }), row.field);
  }
}

// Holds the general conversion to the very table used above, so a change to the rounding or layout
// of either writer that the other does not share fails one of the two tests.
TEST(FormatFixed, GeneralConversionGivesTheSameFields) {
  for (const FixedField& row : fixed_rows()) {
    SCOPED_TRACE(field_case(row.width, row.decimals, row.value));
    EXPECT_EQ(field_of(row.width, [&](char* at) { format_fixed_general(at, row.width, row.decimals, row.value); }),
              row.field);
  }
}

TEST(IntegerText, IsTheShortestDecimalForm) {
  const std::vector<std::pair<std::int32_t, const char*>> rows = {
      {0, "0"}, {7, "7"}, {-5, "-5"}, {14742, "14742"}, {-12, "-12"}, {int_max, "2147483647"}, {int_min, "-2147483648"},
  };
  for (const auto& [value, text] : rows) {
    // The longest result, "-2147483648", has 11 characters, so 12 hold any 32-bit value with one
    // to spare.
    char buffer[12];
    EXPECT_EQ(integer_text(value, buffer), text) << value;
  }
}

}  // namespace
}  // namespace palbrex::textio
