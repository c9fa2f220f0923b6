/*
 * Checks the format parser by turning short texts such as "(1X,F8.3)" into descriptor lists and
 * comparing those with a compact spelling. Accepted texts pass through a helper that writes the
 * parsed descriptors back out as words, so a table row can state the whole result in one string.
 * Rejected texts are matched on both the reason and the offset. A last test builds a format as a
 * constant, which ties the parser to compile-time use.
 */
#include "textio/format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palbrex::textio {
namespace {

// One word per descriptor: I6, F8.3, A16, A (as wide as the item), X2, /,
// 'text'; columns passed over before a descriptor are written in front of
// it as "n>".
std::string flattened(const Format& format) {
  std::string out;
  for (const Descriptor& d : format.descriptors()) {
    if (!out.empty()) out += ' ';
    // Skips are folded into the descriptor after them, so "(2X,3X,I1)" gives one descriptor with 2
    // + 3 = 5 and prints as "5>I1".
    if (d.skip_before > 0) {
      out += std::to_string(d.skip_before);
      out += '>';
    }
    switch (d.kind) {
      case Descriptor::Kind::integer:
        out += 'I';
        out += std::to_string(d.width);
        break;
      case Descriptor::Kind::real:
        out += 'F';
        out += std::to_string(d.width);
        out += '.';
        out += std::to_string(d.decimals);
        break;
      case Descriptor::Kind::text:
        out += 'A';
        // A width of 0 marks a plain A, which is why "(A)" must come back without a number.
        if (d.width != 0) out += std::to_string(d.width);
        break;
      case Descriptor::Kind::skip:
        out += 'X';
        out += std::to_string(d.width);
        break;
      case Descriptor::Kind::new_line:
        out += "/";
        break;
      case Descriptor::Kind::literal:
        out += '\'';
        // The stored text has its doubled quotes already reduced, and they are not doubled again
        // here: "('It''s',A)" comes back as 'It's' and "('''')" as three quotes.
        out += format.literal(d);
        out += '\'';
        break;
    }
  }
  return out;
}

// reuse_from is an index into the spelled-out descriptors, not into the text: in
// "(A4,2(I2),3(F4.1,1X),I1)" the last group begins after A4 I2 I2, hence 3. Without a group it is
// 0.
struct Parsed {
  const char* text;
  const char* descriptors;
  std::size_t reuse_from;
  bool takes_items;
};

TEST(Format, SpellsOutRepeatsAndFoldsSkips) {
  const std::vector<Parsed> rows = {
      {"(I4)", "I4", 0, true},
      {"(9I6)", "I6 I6 I6 I6 I6 I6 I6 I6 I6", 0, true},
      {"(2A16,A64)", "A16 A16 A64", 0, true},
      {"(A)", "A", 0, true},
      {"(A8,A12)", "A8 A12", 0, true},
      {"(F8.0)", "F8.0", 0, true},
      {"(1X,F8.3,1X,I4)", "1>F8.3 1>I4", 0, true},
      {"(1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4)", "1>F8.3 1>F8.3 1>I4 1>I4 1>F8.3 1>I4 1>F8.3 1>I4",
       0, true},
      {"(3I4,I5,3X,3I4,I5)", "I4 I4 I4 I5 3>I4 I4 I4 I5", 0, true},
      {"(2X,3X,I1)", "5>I1", 0, true},
      {"(A2,3X,/,A2)", "A2 3>/ A2", 0, true},
      {"(I3,2X)", "I3 X2", 0, true},  // kept where the format starts again
      {"(/,/,/,26X,'PALBREX OUTPUT SUMMARY',/,19X,'VERSION:  ',A8,' LEVEL:  ',A8,/,/,/)",
       "/ / / 26>'PALBREX OUTPUT SUMMARY' / 19>'VERSION:  ' A8 ' LEVEL:  ' A8 / / /", 0, true},
      {"('It''s',A)", "'It's' A", 0, true},
      {"('''')", "'''", 0, false},
      {"('a, b / (c)')", "'a, b / (c)'", 0, false},
      {"('TITLE')", "'TITLE'", 0, false},
      {"(/)", "/", 0, false},
      // Groups: the format starts again at its last top-level group.
      {"(I4,2(1X,F8.3))", "I4 1>F8.3 1>F8.3", 1, true},
      {"(I2,(I3))", "I2 I3", 1, true},
      {"(2(I1,2(A1)))", "I1 A1 A1 I1 A1 A1", 0, true},
      {"(A4,2(I2),3(F4.1,1X),I1)", "A4 I2 I2 F4.1 1>F4.1 1>F4.1 1>I1", 3, true},
      {"((I1),(A2),I3)", "I1 A2 I3", 1, true},
  };
  for (const Parsed& row : rows) {
    SCOPED_TRACE(row.text);
    Format::Parsed parsed = Format::parse(row.text);
    // An empty reason means success. ASSERT ends the test here, so the checks below don't run on
    // the result of a failed parse.
    ASSERT_EQ(parsed.error.why, "");
    const Format& format = parsed.format;
    EXPECT_EQ(flattened(format), row.descriptors);
    EXPECT_EQ(format.reuse_from(), row.reuse_from);
    // Formats made of quoted text and slashes alone take no items; a single I, F or A descriptor
    // makes this true.
    EXPECT_EQ(format.takes_items(), row.takes_items);
    EXPECT_EQ(format.text(), row.text);
  }
}

// The offset counts from 0. Most faults point at the character where parsing could not go on, so
// "(I4" gives 3, the end of the text.
struct Malformed {
  const char* text;
  const char* why;
  std::size_t at;
};

TEST(Format, SaysWhyAndWhereATextIsMalformed) {
  const std::vector<Malformed> rows = {
      {"", "expected '('", 0},
      {"I4", "expected '('", 0},
      {"(I4", "expected ',' or ')'", 3},
      {"I4)", "expected '('", 0},
      {"(I4))", "text after the closing parenthesis", 4},
      {"((I4)", "expected ',' or ')'", 5},
      {"(I)", "a number is missing", 2},
      {"(F8)", "expected '.'", 3},
      {"(F8.)", "a number is missing", 4},
      {"(F.3)", "a number is missing", 2},
      {"(Z4)", "unknown edit descriptor", 1},
      {"(,I4)", "unknown edit descriptor", 1},
      {"(A16,,A4)", "unknown edit descriptor", 5},
      {"(2)", "unknown edit descriptor", 2},
      {"('abc)", "unterminated text", 6},
      {"(I4)x", "text after the closing parenthesis", 4},
      {"(I4.2)", "expected ',' or ')'", 3},
      {"(2(I4)", "expected ',' or ')'", 6},
      {"(I0)", "zero width or count", 3},
      {"(0X)", "zero width or count", 2},
      {"(F8.8)", "no room for the decimals", 5},
      // A comma-separated list: no trailing comma, no two descriptors
      // without a comma between them.
      {"(I4,)", "unknown edit descriptor", 4},
      {"(I4 I4)", "expected ',' or ')'", 4},
      {"(3X,F8.3a)", "expected ',' or ')'", 8},
      {"(2A16A64)", "expected ',' or ')'", 5},
      // Beyond what the editors and the format's own storage hold; a number
      // is reported where it starts.
      {"(F500.400)", "number too large", 2},
      {"(F65.3)", "number too large", 2},
      {"(I65)", "number too large", 2},
      {"(A1001)", "number too large", 2},
      {"(1001I1)", "number too large", 1},
      {"(49I1)", "too many descriptors", 5},
      {"(7(7I1))", "too many descriptors", 7},
  };
  for (const Malformed& row : rows) {
    SCOPED_TRACE(row.text);
    FormatError error = Format::parse(row.text).error;
    EXPECT_EQ(error.why, row.why);
    EXPECT_EQ(error.at, row.at);
  }
  // The widest that are allowed.
  for (const char* text : {"(F64.63)", "(I64)", "(A1000)", "(1000X,I1)", "(48I1)"}) {
    // Each text sits on a limit whose other side is rejected above: 64 columns for numbers, 1000
    // for text and counts, 48 descriptors after repeats are spelled out, so that 7 times 7 is one
    // too many. F64.63 leaves one column for the point.
    EXPECT_EQ(Format::parse(text).error.why, "") << text;
  }
}

// The program's formats are built when it is compiled; one is checked here
// the same way.
TEST(Format, IsBuiltAtCompileTime) {
  // A constexpr object must be built by the compiler, so a constructor that stopped being usable
  // in constant expressions would break the build, not just this test.
  static constexpr Format station{"(1X,F8.3,1X,I4)"};
  static_assert(station.descriptors().size() == 2);
  static_assert(station.descriptors()[0].skip_before == 1 && station.descriptors()[0].width == 8);
  static_assert(station.takes_items());
}

}  // namespace
}  // namespace palbrex::textio
