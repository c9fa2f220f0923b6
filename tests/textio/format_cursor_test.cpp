#include "textio/format_cursor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "textio/format.hpp"
#include "textio/run_end.hpp"

namespace palbrex::textio {
namespace {

// The walk as words: each data descriptor handed out ("I8", "1>F8.3" after
// one column passed over), "/" for a new line, "3X" for a skip, 'text' for
// a literal; "|" where the items end and finish() takes over.
class Walk final : public FormatControl {
 public:
  void new_line() override { add("/"); }
  void skip(int columns) override { add(std::to_string(columns) + "X"); }
  void literal(int skip_before, std::string_view text) override {
    add(before(skip_before) + "'" + std::string(text) + "'");
  }
  void item(const Descriptor& d) { add(before(d.skip_before) + field_name(d)); }
  void add(const std::string& word) { words += (words.empty() ? "" : " ") + word; }

  std::string words;

 private:
  static std::string before(int skip) { return skip > 0 ? std::to_string(skip) + ">" : ""; }
};

// Items: 'i' an integer, 'f' a real, 'a' a text.
std::string walk(const char* format_text, std::string_view items) {
  Format::Parsed parsed = Format::parse(format_text);
  EXPECT_EQ(parsed.error.why, "") << format_text;
  FormatCursor cursor(parsed.format);
  Walk walk;
  for (char item : items) {
    auto kind = item == 'i' ? Descriptor::Kind::integer : item == 'f' ? Descriptor::Kind::real : Descriptor::Kind::text;
    walk.item(cursor.next_item(kind, walk));
  }
  walk.add("|");
  cursor.finish(walk);
  return walk.words;
}

struct Walked {
  const char* format;
  const char* items;
  const char* words;
};

TEST(FormatCursor, YieldsDataDescriptorsAndDoesTheOthersInTurn) {
  const std::vector<Walked> rows = {
      // Reuse: from the beginning, or from the last top-level group, on a new line.
      {"(I8)", "iii", "I8 / I8 / I8 |"},
      {"(1X,F8.3,1X,I4)", "fifi", "1>F8.3 1>I4 / 1>F8.3 1>I4 |"},
      {"(I2,2(1X,I1))", "iiiii", "I2 1>I1 1>I1 / 1>I1 1>I1 |"},
      {"(I2,(I3))", "iii", "I2 I3 / I3 |"},
      {"((I1),(A2),I3)", "iaiaia", "I1 A2 I3 / A2 I3 / A2 |"},
      {"(I1,'|',I1)", "iii", "I1 '|' I1 / I1 | '|'"},
      // Nested groups, spelled out.
      {"(2(I1,2(A1)))", "iaaiaaia", "I1 A1 A1 I1 A1 A1 / I1 A1 |"},
      {"(A4,2(I2),3(F4.1,1X),I1)", "aiifffi", "A4 I2 I2 F4.1 1>F4.1 1>F4.1 1>I1 |"},
      // Skips: folded into the next descriptor, kept where the format starts
      // again, nothing before a "/".
      {"(2X,3X,I1)", "i", "5>I1 |"},
      {"(I3,2X)", "ii", "I3 2X / I3 | 2X"},
      {"(A2,3X,/,A2)", "aa", "A2 / A2 |"},
      // Descriptors that take no item, before the first one that does and
      // after the last item, up to the next one that does.
      {"(/,/,/,26X,'PALBREX OUTPUT SUMMARY',/,19X,'VERSION:  ',A8,' LEVEL:  ',A8,/,/,/)", "aa",
       "/ / / 26>'PALBREX OUTPUT SUMMARY' / 19>'VERSION:  ' A8 ' LEVEL:  ' A8 | / / /"},
      {"(I2,' a',I2,' b')", "i", "I2 | ' a'"},
      {"(I2,' a',I2,' b')", "ii", "I2 ' a' I2 | ' b'"},
      {"('x',I2)", "", "| 'x'"},
      {"('TITLE')", "", "| 'TITLE'"},
      {"(/)", "", "| /"},
      {"(I4)", "", "|"},
  };
  for (const Walked& row : rows) {
    SCOPED_TRACE(std::string(row.format) + " with items '" + row.items + "'");
    EXPECT_EQ(walk(row.format, row.items), row.words);
  }
}

// Items the format cannot take are a fault of the program, reported as
// such; never an exception that nothing catches.
TEST(FormatCursor, AnItemTheFormatCannotTakeEndsTheRun) {
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"(I4)", "f"}, {"(F8.3)", "a"}, {"(A4)", "i"}, {"('x')", "i"}, {"(/)", "a"},
  };
  for (const auto& [format, items] : rows) {
    SCOPED_TRACE(format);
    try {
      walk(format, items);
      ADD_FAILURE() << "the run did not end";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), exit_system);
      EXPECT_EQ(end.diagnostic().rfind("palbrex: program fault: ", 0), 0U) << end.diagnostic();
      EXPECT_NE(end.diagnostic().find(std::string("in the format ") + format), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace palbrex::textio
