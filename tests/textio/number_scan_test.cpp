/*
 * Drives the integer and real scans with tables of texts and checks the value, the kind of fault
 * and the place where the scan stopped. The first tests treat the whole text as one number by
 * passing a predicate under which no character ends it; later ones pass a separator predicate, as
 * for a value inside a line. Each scan returns a fault and a stop pointer and delivers the number
 * through a reference, so the helpers turn the pointer into an offset that a row can state. The
 * last test runs the integer scan in a constant expression.
 */
#include "textio/number_scan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "textio_test_support.hpp"

namespace palbrex::textio {
namespace {

using test::denormal_min;
using test::float_max;
using test::int_max;
using test::int_min;

// Faults are compared by name, so that a failed check prints a word instead of the raw value of
// the enum. Add a case here with each new enumerator, or it will show as "?".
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

// The scans over a whole text, as a value of the free-format tokens is
// taken: the offset of the fault, or of the end.
struct Scanned {
  NumberFault fault;
  std::size_t at;
};

Scanned integer_of(std::string_view text, std::int32_t& value) {
  // With ends_nowhere a blank or comma is no end either, so a character that cannot continue the
  // number is a fault.
  NumberScan scan = scan_integer(text.data(), text.data() + text.size(), ends_nowhere, value);
  // The stop pointer points into the text handed in, which makes the difference from its start the
  // offset; at the end of the text it equals the length.
  return {scan.fault, static_cast<std::size_t>(scan.stop - text.data())};
}

Scanned real_of(std::string_view text, float& value) {
  // A new string for each call keeps one row from influencing the next through it.
  std::string spare;
  NumberScan scan = scan_real(text.data(), text.data() + text.size(), ends_nowhere, value, spare);
  return {scan.fault, static_cast<std::size_t>(scan.stop - text.data())};
}

// ---------------------------------------------------------------- integers

struct IntegerGood {
  const char* text;
  std::int32_t value;
};

// The two ends of the range differ in magnitude: 2147483648 is accepted with a minus sign and
// refused without one, so the sign has to count in the range check. The padded rows show that the
// number of digits alone must not decide an overflow.
TEST(ScanInteger, AcceptsSignedDecimalDigits) {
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
    // No row expects -77, so a scan that reports success without storing a value is caught, even
    // where the expected value is 0.
    std::int32_t value = -77;
    Scanned scan = integer_of(row.text, value);
    EXPECT_STREQ(fault_name(scan.fault), "none");
    EXPECT_EQ(value, row.value);
  }
}

struct IntegerBad {
  const char* text;
  NumberFault fault;
  std::size_t at;  // checked for bad characters only
};

// A sign with nothing after it is no_digits, while a sign followed by a wrong character is
// bad_character at that character: "+-5" fails at offset 1, the second sign.
TEST(ScanInteger, ReportsTheFaultAndTheOffendingOffset) {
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
    Scanned scan = integer_of(row.text, value);
    EXPECT_STREQ(fault_name(scan.fault), fault_name(row.fault));
    // The other faults carry a 0 in the table as a filler, so their offset is left unchecked here.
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

// The exponent may follow e, d or q in either case, or a bare sign: "1.0+2" is 1.0 times 10^2 =
// 100 and "25-1" is 25 times 10^-1 = 2.5. The results are the same single-precision values
// whichever letter is used.
TEST(ScanReal, ConvertsToTheNearestSinglePrecisionValue) {
  // Neighbouring floats, needed because the rounding rows lie between them. The last bit of the
  // significand is 1 in one_up and 0 in two_up, so a tie goes to two_up.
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
    Scanned scan = real_of(row.text, value);
    EXPECT_STREQ(fault_name(scan.fault), "none");
    // Compared exactly, since a tolerance of even one unit in the last place would let the halfway
    // rows pass with the wrong neighbour.
    EXPECT_EQ(value, row.value);
  }
}

struct RealBad {
  const char* text;
  NumberFault fault;
  std::size_t at;  // checked for bad characters only
};

TEST(ScanReal, ReportsTheFaultAndTheOffendingOffset) {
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
    Scanned scan = real_of(row.text, value);
    EXPECT_STREQ(fault_name(scan.fault), fault_name(row.fault));
    if (row.fault == NumberFault::bad_character) {
      EXPECT_EQ(scan.at, row.at);
    }
  }
}

// Where a value stands in a line: the scan stops at the first separator
// after it, and a character that neither continues the number nor ends it
// is the fault, wherever it is.
struct InLine {
  const char* text;
  NumberFault fault;
  std::size_t at;  // where the scan stopped
};

// Stands in for the line reader's rule on what ends a value; the scans take the rule as an
// argument.
bool separator(char c) { return c == ' ' || c == ',' || c == '/' || c == '\t'; }

// Here the stop is checked for each fault, since a caller goes on from it. For no_digits it is the
// place where a digit was due, so "- 5" stops at the blank, offset 1; for out_of_range it is the
// start of the number.
TEST(ScanInLine, StopsAtTheSeparatorAfterTheValue) {
  const std::vector<InLine> integer_rows = {
      {"12 5", NumberFault::none, 2},
      {"-7,", NumberFault::none, 2},
      {"3/", NumberFault::none, 1},
      {"42\t9", NumberFault::none, 2},
      {"42", NumberFault::none, 2},
      {"4x 5", NumberFault::bad_character, 1},
      {"- 5", NumberFault::no_digits, 1},
      {"3*7", NumberFault::bad_character, 1},
      {"99999999999 1", NumberFault::out_of_range, 0},
  };
  for (const InLine& row : integer_rows) {
    SCOPED_TRACE(row.text);
    std::string_view text = row.text;
    std::int32_t value = 0;
    NumberScan scan = scan_integer(text.data(), text.data() + text.size(), separator, value);
    EXPECT_STREQ(fault_name(scan.fault), fault_name(row.fault));
    // The value itself is not compared in this test, which is about where the scan ends.
    EXPECT_EQ(static_cast<std::size_t>(scan.stop - text.data()), row.at);
  }
  const std::vector<InLine> real_rows = {
      {"1.5 2", NumberFault::none, 3},
      {"1.0+2,", NumberFault::none, 5},
      {"2D3/", NumberFault::none, 3},
      {"1e 5", NumberFault::no_digits, 2},
      {"1.5x 2", NumberFault::bad_character, 3},
      {". 5", NumberFault::no_digits, 1},
      {"2*1.5", NumberFault::bad_character, 1},
  };
  for (const InLine& row : real_rows) {
    SCOPED_TRACE(row.text);
    std::string_view text = row.text;
    float value = 0;
    std::string spare;
    // In "1.0+2," the sign belongs to the number as its exponent, so the scan runs on to the comma
    // at offset 5.
    NumberScan scan = scan_real(text.data(), text.data() + text.size(), separator, value, spare);
    EXPECT_STREQ(fault_name(scan.fault), fault_name(row.fault));
    EXPECT_EQ(static_cast<std::size_t>(scan.stop - text.data()), row.at);
  }
}

// Format widths are read by the same scan, at build time.
TEST(ScanInteger, RunsAtBuildTime) {
  // The lambda is called at once and its result is a constexpr variable, so the scan has to be
  // usable in a constant expression for this to compile.
  constexpr auto width = [] {
    std::int32_t value = 0;
    std::string_view text = "64.3";
    // Any character that is not a digit ends the number here, so "64.3" yields 64 and the point is
    // a normal end, not a bad character.
    scan_integer(
        text.data(), text.data() + text.size(), [](char c) { return !is_digit(c); }, value, Signs::refused);
    return value;
  }();
  static_assert(width == 64);
}

}  // namespace
}  // namespace palbrex::textio
