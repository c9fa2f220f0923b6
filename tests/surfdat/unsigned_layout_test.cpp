// The check of a station line without a "-", by vectors and by words, held
// against lines worked out by hand and against the check of any line from
// the classes of its columns (in_written_layout's own), over every byte in
// every column and every integer part spelt from a small alphabet.

#include "surfdat/unsigned_layout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "surfdat/written_layout.hpp"

namespace palbrex::surfdat {
namespace {

const std::string canonical = "    2.500  270.000 9999    5  283.150   75 1013.200    1";

void expect_both_ways(const std::string& line, bool in_layout) {
  ASSERT_EQ(line.size(), station_line_width);
  EXPECT_EQ(unsigned_layout::by_words(line.data()), in_layout) << '"' << line << '"';
#if defined(__SSE2__)
  EXPECT_EQ(unsigned_layout::by_sse2(line.data()), in_layout) << '"' << line << '"';
#endif
}

std::string with(std::string line, std::size_t column, const std::string& text) {
  return line.replace(column, text.size(), text);
}

TEST(UnsignedLayout, LinesWorkedOutByHand) {
  struct Case {
    std::string line;
    bool in_layout;
  };
  const Case cases[] = {
      {canonical, true},
      {"    0.001    0.000    0    0    0.999    0   10.000   10", true},
      {" 9999.999 9999.999 9999 9999 9999.999 9999 9999.999 9999", true},
      {with(canonical, 19, " 100"), true},
      {with(canonical, 1, "  -2.500"), false},  // a sign: the other check's
      {with(canonical, 1, "  02.500"), false},  // a leading zero
      {with(canonical, 19, "0999"), false},
      {with(canonical, 24, "  05"), false},
      {with(canonical, 1, "    .500"), false},  // no units digit
      {with(canonical, 1, "2.500   "), false},  // not right-justified
      {with(canonical, 1, "  2 .500"), false},  // a blank inside the integer part
      {with(canonical, 1, "   2,500"), false},  // no point
      {with(canonical, 0, "\t"), false},        // a tab for the separator
      {with(canonical, 9, "0"), false},         // two values run together
      {with(canonical, 8, "\xB0"), false},      // "0" with its high bit set
  };
  for (const Case& c : cases) expect_both_ways(c.line, c.in_layout);
}

// What the check from classes says of the line, when it holds no "-".
bool in_layout_by_classes(const std::string& line) {
  return line.find('-') == std::string::npos && signed_in_written_layout(line.data());
}

TEST(UnsignedLayout, EveryByteInEveryColumnAsTheCheckFromClasses) {
  for (std::size_t column = 0; column < station_line_width; ++column) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string line = with(canonical, column, std::string(1, static_cast<char>(byte)));
      expect_both_ways(line, in_layout_by_classes(line));
    }
  }
}

// Each column checked with the one before it: every integer part, and the
// separator before it, spelt from characters of each kind the rules tell
// apart.
TEST(UnsignedLayout, EveryIntegerPartFromAnAlphabetAsTheCheckFromClasses) {
  const std::string alphabet = " -019.x";
  const std::size_t n = alphabet.size();
  for (const LineField& field : station_fields) {
    for (std::size_t spelling = 0; spelling < n * n * n * n * n; ++spelling) {
      std::string part;
      for (std::size_t k = 0, rest = spelling; k < 5; ++k, rest /= n) part += alphabet[rest % n];
      std::string line = with(canonical, field.offset - 1, part);
      expect_both_ways(line, in_layout_by_classes(line));
    }
  }
}

}  // namespace
}  // namespace palbrex::surfdat
