#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "textio/fixed_read.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio_test_support.hpp"

namespace palbrex::textio {
namespace {

using test::blanks;
using test::shown;
using test::TempDir;
using test::unit_holding;

// A statement is written as its items: "i" an integer, "r" a real, "tN" a
// text of N characters, separated by blanks. Before the statement an integer
// holds -77, a real -7.5 and a text N '#' characters, so an item the
// statement leaves alone shows as that. The result is the items' values
// joined by "|" (texts in brackets), followed by "=EOF" when the statement
// took the end-of-file branch.
struct Items {
  // One letter per item, in statement order. The values lie apart in one vector per type, so
  // read_into() and shown_values() both walk this list with one index per vector, and the n-th 'i'
  // here belongs to integers[n].
  std::vector<char> kinds;
  std::vector<std::int32_t> integers;
  std::vector<float> reals;
  std::vector<std::string> texts;

  // Only the first letter of a word counts, except that a text needs its length after the "t";
  // std::stoul throws if no number follows. An empty list gives no kinds, which stands for a
  // statement without items.
  explicit Items(const std::string& item_list) {
    std::istringstream words(item_list);
    std::string word;
    while (words >> word) {
      kinds.push_back(word[0]);
      if (word[0] == 'i') integers.push_back(-77);
      if (word[0] == 'r') reals.push_back(-7.5f);
      // The two arguments are a count and a fill character, so "t4" becomes "####".
      if (word[0] == 't') texts.emplace_back(std::stoul(word.substr(1)), '#');
    }
  }

  // Serves both reader types. An integer or real is passed on only if the reader has a >> for it;
  // otherwise the item compiles to nothing and keeps its marker. Texts have no such test, so a
  // reader must accept std::span<char>.
  template <class Reader>
  void read_into(Reader& reader) {
    // One position per value vector, each advanced only by an item of its own kind.
    std::size_t i = 0, r = 0, t = 0;
    for (char kind : kinds) {
      if constexpr (requires(Reader & x, std::int32_t & n) { x >> n; }) {
        if (kind == 'i') reader >> integers[i++];
      }
      if constexpr (requires(Reader & x, float& f) { x >> f; }) {
        if (kind == 'r') reader >> reals[r++];
      }
      if (kind == 't') {
        std::string& text = texts[t++];
        // The span covers the string's own characters, so the reader fills the text in place and
        // cannot change its length. A "t4" item is therefore four characters long afterwards,
        // whether the input was shorter or longer.
        reader >> std::span<char>(text.data(), text.size());
      }
    }
  }

  // Uses the same walk over kinds as read_into(), so the values come out in statement order. No
  // item yields an empty string, since texts have their brackets, and so an empty result means
  // that there were no items.
  [[nodiscard]] std::string shown_values() const {
    std::string out;
    std::size_t i = 0, r = 0, t = 0;
    for (char kind : kinds) {
      if (!out.empty()) out += '|';
      if (kind == 'i') out += std::to_string(integers[i++]);
      if (kind == 'r') {
        char buffer[32];
        // Seven significant digits hide the binary rounding of a float: 0.2f is about 0.200000003
        // and still shows as "0.2", while 9999.0f shows as "9999".
        std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(reals[r++]));
        out += buffer;
      }
      if (kind == 't') out += "[" + texts[t++] + "]";
    }
    return out;
  }
};

// Makes one reader per statement; the position in the file carries over in the unit. finish() is
// called even without items, because such a statement takes a line too and can meet the end of the
// file. With AtEnd::error the end of the file is expected to throw RunEnd here, so no "=EOF" is
// returned.
std::string run_free(Unit& unit, const std::string& item_list, FreeReader::AtEnd at_end = FreeReader::AtEnd::branch) {
  Items items(item_list);
  FreeReader reader(unit, at_end);
  items.read_into(reader);
  bool complete = reader.finish();
  return items.shown_values() + (complete ? "" : "=EOF");
}

// Unlike run_free() it has no "=EOF" result: the end of the file leaves a fixed read as a RunEnd,
// which FixedRead.EndsTheRunOnBadInput catches. The Format is only borrowed and can serve many
// statements, each with a fresh reader.
std::string run_fixed(Unit& unit, const Format& format, const std::string& item_list) {
  Items items(item_list);
  FixedReader reader(unit, format);
  items.read_into(reader);
  reader.finish();
  return items.shown_values();
}

// statements[k] and results[k] belong together. The loops run over statements and index results
// unchecked, so a row needs a result for each statement, even for an empty one.
struct Script {
  std::string content;
  std::vector<std::string> statements;
  std::vector<std::string> results;
};

// ------------------------------------------------------------ free format

// Runs the statements of `row` one after another on a file holding its
// content, read at most `window` bytes of a line at a time.
void check_free_script(const Script& row, std::size_t window = Unit::block_size) {
  SCOPED_TRACE(shown(row.content));
  TempDir dir;
  std::unique_ptr<Unit> unit = unit_holding(dir, row.content, unit_no::input, nullptr, window);
  for (std::size_t s = 0; s < row.statements.size(); ++s) {
    EXPECT_EQ(run_free(*unit, row.statements[s]), row.results[s]) << "statement " << s + 1;
  }
}

TEST(FreeRead, TakesValuesByTheSeparatorRules) {
  // Values read before the end of the file are kept: "1 2\n" into three integers gives 1, 2 and an
  // untouched -77 with "=EOF". A last line without a line end still counts, so "1 2\n3" fills all
  // three. A statement without items uses up a line, which is why the one after "5\n" already
  // reports the end.
  const std::vector<Script> rows = {
      // Separators, null values, slash.
      {"12,,5\n", {"i i i"}, {"12|-77|5"}},
      {"7 /\n8\n", {"i i i", "i"}, {"7|-77|-77", "8"}},
      {"5/\n", {"i i i"}, {"5|-77|-77"}},
      {"/\n5\n", {"i", "i"}, {"-77", "5"}},
      {",5,6\n", {"i i i"}, {"-77|5|6"}},
      {"\n,\n5 6\n", {"i i i"}, {"-77|5|6"}},
      {"1 , 2 , 3\n", {"i i i"}, {"1|2|3"}},
      {"4 ,  , 6\n", {"i i i"}, {"4|-77|6"}},
      {"1,\n,3\n", {"i i i"}, {"1|-77|3"}},  // the line end between two commas
      {"1,2,\n3\n", {"i i i"}, {"1|2|3"}},   // a comma then a line end is one separator
      {"\t12\t-3 ,\t4\n", {"i i i"}, {"12|-3|4"}},
      {"+5 -0012 0\n", {"i i i"}, {"5|-12|0"}},
      {"1.5,,2.5\n", {"r r r"}, {"1.5|-7.5|2.5"}},
      // Repeat counts.
      {"3*0\n", {"i i i"}, {"0|0|0"}},
      {"2*7 8\n", {"i i i"}, {"7|7|8"}},
      {"1,2*\n4 5 6\n", {"i i i", "i i i"}, {"1|-77|-77", "4|5|6"}},
      {"2*1.5\n", {"r r"}, {"1.5|1.5"}},
      {"2*'ab'\n", {"t2 t2"}, {"[ab]|[ab]"}},
      // What is left of a line is skipped; lines and blanks between values are not.
      {"14742 extra text\n99\n", {"i", "i"}, {"14742", "99"}},
      {"1\n\n   \n2\n3 4\n5\n", {"i i i", "i"}, {"1|2|3", "5"}},
      // Reals.
      {"9999 9999.000 9999.\n", {"r r r"}, {"9999|9999|9999"}},
      {"1.e2,1e2,1.0+2\n", {"r r r"}, {"100|100|100"}},
      {"-1.5 .5 2D3 2q-1\n", {"r r r r"}, {"-1.5|0.5|2000|0.2"}},
      {"1.0-2 -25+1\n", {"r r"}, {"0.01|-250"}},
      {"3 2.5 'ab'\n", {"i r t4"}, {"3|2.5|[ab  ]"}},
      // Texts.
      {"'a b,c/d' x\n", {"t10"}, {"[a b,c/d   ]"}},
      {"'It''s'\n", {"t6"}, {"[It's  ]"}},
      {"\"say \"\"hi\"\"\"\n", {"t8"}, {"[say \"hi\"]"}},
      {"\"it's\" 'q\"'\n", {"t5 t2"}, {"[it's ]|[q\"]"}},
      {"'abc\ndef' 5\n", {"t6 i"}, {"[abcdef]|5"}},  // the line end adds nothing
      {"'ABCDEFGHIJ'\n", {"t4"}, {"[ABCD]"}},
      {"'' 5\n", {"t3 i"}, {"[   ]|5"}},
      {"SURF.DAT rest\n", {"t16"}, {"[SURF.DAT        ]"}},
      {"ab,cd\n", {"t2 t2"}, {"[ab]|[cd]"}},
      {"ab\ncd\n", {"t2 t2"}, {"[ab]|[cd]"}},
      {"ab/cd\n", {"t2 t2"}, {"[ab]|[##]"}},
      {"'a/b' /\n", {"t3 t3"}, {"[a/b]|[###]"}},
      {",'x'\n", {"t1 t1"}, {"[#]|[x]"}},
      {"'a',5\n", {"t1 i"}, {"[a]|5"}},
      {"'a'/ 'b'\n", {"t1 t1"}, {"[a]|[#]"}},
      {"ab'c d\n", {"t4"}, {"[ab'c]"}},
      {"abc\r\n", {"t5"}, {"[abc  ]"}},
      // Line ends and the end of the file.
      {"1 2\r\n3\r\n", {"i i i"}, {"1|2|3"}},
      {"1 2\n3", {"i i i", "i"}, {"1|2|3", "-77=EOF"}},
      {"1\n2\n", {"", "i"}, {"", "2"}},
      {"1 2\n", {"i i i", "i"}, {"1|2|-77=EOF", "-77=EOF"}},
      {"", {"i"}, {"-77=EOF"}},
      {"", {""}, {"=EOF"}},
      {"5\n", {"i", "", "i"}, {"5", "=EOF", "-77=EOF"}},
  };
  for (const Script& row : rows) check_free_script(row);
}

// "r*" followed by a blank, a comma or a line end is r null values, wherever
// it stands: the first value of a statement, after a blank or a comma.
TEST(FreeRead, NullRepeatCountAtTheStartOrAfterABlank) {
  // In "2* 9" the count covers two items and 9 goes to the third. In "3*\n" the nulls satisfy all
  // three items, so no further line is needed and no "=EOF" appears. The last row shows the same
  // with the marker for reals, -7.5.
  const std::vector<Script> rows = {
      {"2* 9\n", {"i i i"}, {"-77|-77|9"}},   {"2*,9\n", {"i i i"}, {"-77|-77|9"}},
      {"2*\n9\n", {"i i i"}, {"-77|-77|9"}},  {"3*\n", {"i i i"}, {"-77|-77|-77"}},
      {"1 2* 9\n", {"i i i"}, {"1|-77|-77"}}, {"2* 1.5\n", {"r r r"}, {"-7.5|-7.5|1.5"}},
  };
  for (const Script& row : rows) check_free_script(row);
}

// A repeated text or value is cut anew for each item, whatever the lengths
// of the items and of the text, and wherever it was read.
TEST(FreeRead, RepeatGivesEachItemItsOwnCut) {
  const std::vector<Script> rows = {
      {"3*'abcdefghijklmnopqrst'\n", {"t4 t16 t16"}, {"[abcd]|[abcdefghijklmnop]|[abcdefghijklmnop]"}},
      {"2*'abcdef'\n", {"t6 t2"}, {"[abcdef]|[ab]"}},
      {"3*abcdef\n", {"t2 t6 t8"}, {"[ab]|[abcdef]|[abcdef  ]"}},
      {"2*'x''y' 'z'\n", {"t1 t3 t3"}, {"[x]|[x'y]|[z  ]"}},
      // A quoted text spanning lines, the items after the first read once
      // the reader has left the line the repeat count is on.
      {"2*'ab\ncdef' 5\n", {"t2 t6 i"}, {"[ab]|[abcdef]|5"}},
      {"4*'ab\ncd'\n", {"t1 t2", "t3"}, {"[a]|[ab]", "[###]=EOF"}},  // what is left goes with the statement
      // Numbers.
      {"3*125 7\n", {"i r i i"}, {"125|125|125|7"}},
      {"2*1.5e1 2*12\n", {"r r t1 t3"}, {"15|15|[1]|[12 ]"}},
  };
  for (const Script& row : rows) check_free_script(row);
}

// Windows of 128 bytes: the statement's values, put at every place around
// the first window's edge, read as they do anywhere else.
TEST(FreeRead, ValuesAcrossAWindowEdgeReadAsWhole) {
  const std::string values = "-12.5e1 'ab''cd' 3*'xyz' 2*4 ,, 1.5 /";
  const std::string expected = "-125|[ab'cd]|[xyz]|[xy]|[xyz ]|4|4|-77|1.5";
  for (std::size_t before = 80; before <= 130; ++before) {
    check_free_script({blanks(before) + values + " 9\n7\n", {"r t5 t3 t2 t4 i i i r i", "i"}, {expected + "|-77", "7"}},
                      128);
  }
}

// Windows of 128 bytes: lines of many windows.
TEST(FreeRead, LinesLongerThanAWindow) {
  const std::vector<Script> rows = {
      // Blanks over many windows separate like any blank.
      {blanks(1000) + "5" + blanks(1000) + "6\n7\n", {"i i", "i"}, {"5|6", "7"}},
      {"5\t" + blanks(300) + ",\t" + blanks(300) + ",6\n", {"i i i"}, {"5|-77|6"}},
      // What a statement leaves of its line is skipped.
      {"1 " + std::string(1000, 'x') + " 2\n3\n", {"i", "i"}, {"1", "3"}},
      // A text longer than a window keeps what its item needs, and the value
      // after it reads as usual.
      {"'" + std::string(300, 'q') + "' 5\n", {"t4 i"}, {"[qqqq]|5"}},
      {std::string(300, 'u') + " 5\n", {"t4 i"}, {"[uuuu]|5"}},
      {"2*" + std::string(300, 'u') + " 5\n", {"t4 t8 i"}, {"[uuuu]|[uuuuuuuu]|5"}},
      {std::string(300, '7') + " 5\n", {"t4 i"}, {"[7777]|5"}},
      {"'" + std::string(300, 'q') + "\n" + std::string(300, 'r') + "' 5\n", {"t4 i"}, {"[qqqq]|5"}},
  };
  for (const Script& row : rows) check_free_script(row, 128);
}

// The five statements cover the places where a stray CR could show: after an unquoted text, after
// skipped junk, on an empty line, after a real and inside a quoted text that runs over two lines.
TEST(FreeRead, CrLfAndLfLinesReadTheSame) {
  const std::vector<std::string> statements = {"t8 i", "i i", "r", "t6", "i"};
  const std::vector<std::string> expected = {"[SURF.DAT]|14", "1|2", "2.5", "[ab cd ]", "9"};
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(shown(end));
    std::string e = end;
    std::string content = "SURF.DAT" + e + "14 junk" + e + e + "1" + e + "2" + e + "2.5" + e + "'ab" + e + " cd'" + e +
                          "9";  // the last line without terminator
    TempDir dir;
    std::unique_ptr<Unit> unit = unit_holding(dir, content, unit_no::input);
    for (std::size_t s = 0; s < statements.size(); ++s) {
      EXPECT_EQ(run_free(*unit, statements[s]), expected[s]) << "statement " << s + 1;
    }
    // The last line was used up by the statement before, so one more read has to find the end of
    // the file with either line end.
    EXPECT_EQ(run_free(*unit, "i"), "-77=EOF");
  }
}

struct ReadFailure {
  std::string content;
  std::string statement;
  // Decides whether the end of the file is a result or ends the run, so it matters only for the
  // rows that run out of input.
  FreeReader::AtEnd at_end;
  int status;
  std::vector<std::string> mentions;  // parts of the diagnostic besides the unit
};

// Runs each row on a file holding its content, read at most `window` bytes
// of a line at a time, and checks how the run ends.
void check_failures(const std::vector<ReadFailure>& rows, std::size_t window = Unit::block_size) {
  for (const ReadFailure& row : rows) {
    SCOPED_TRACE(shown(row.content.substr(0, 80)) + " into " + row.statement);
    TempDir dir;
    std::string path;
    std::unique_ptr<Unit> unit = unit_holding(dir, row.content, unit_no::input, &path, window);
    try {
      run_free(*unit, row.statement, row.at_end);
      ADD_FAILURE() << "the run did not end";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), row.status);
      EXPECT_NE(end.diagnostic().find("(unit 9, file '" + path + "')"), std::string::npos) << end.diagnostic();
      for (const std::string& part : row.mentions) {
        EXPECT_NE(end.diagnostic().find(part), std::string::npos) << part << " missing in: " << end.diagnostic();
      }
    }
  }
}

TEST(FreeRead, EndsTheRunOnBadInput) {
  constexpr auto branch = FreeReader::AtEnd::branch;
  constexpr auto error = FreeReader::AtEnd::error;
  const std::vector<ReadFailure> rows = {
      {"12x\n", "i", branch, 4, {"'x'", "line 1", "column 3"}},
      {"1 2\n 3 4.5\n", "i i i i", branch, 4, {"'.'", "line 2", "column 5"}},
      {"\n\n  9999.000\n", "i", branch, 4, {"'.'", "line 3", "column 7"}},
      {"1,2,3x\n", "i i i", branch, 4, {"'x'", "line 1", "column 6"}},
      {"3*1x\n", "i i i", branch, 4, {"'x'", "line 1", "column 4"}},
      {"1.e2\n", "i", branch, 4, {"'.'", "column 2"}},
      {"abc\n", "r", branch, 4, {"'a'", "line 1", "column 1"}},
      {"1.5.3\n", "r", branch, 4, {"'.'", "column 4"}},
      {"  1e5x\n", "r", branch, 4, {"'x'", "column 6"}},
      {"1e\n", "r", branch, 4, {}},
      {"-\n", "i", branch, 4, {}},
      {"'12'\n", "i", branch, 4, {}},
      {"'1.5'\n", "r", branch, 4, {}},
      {"2147483648\n", "i", branch, 8, {}},
      {"-2147483649\n", "i", branch, 8, {}},
      {"3.5e38\n", "r", branch, 8, {}},
      {"0*5\n", "i", branch, 8, {}},
      {"1 2\n", "i i i", error, 12, {}},
      {"", "i", error, 12, {}},
      {"", "", error, 12, {}},
      {"'abc\n", "t5", error, 12, {}},
      {"'abc'\n", "t81", branch, 12, {"program fault: a text item of 81 characters"}},
  };
  check_failures(rows);
}

// A value that cannot be read is shown by its first 32 characters, then
// "…"; the scan stops at the first character that cannot belong to it.
TEST(FreeRead, ABadValueIsShownCut) {
  constexpr auto branch = FreeReader::AtEnd::branch;
  const std::string nul_shown = [] {
    std::string text;
    for (int i = 0; i < 32; ++i) text += "\\x00";
    return text;
  }();
  const std::string a32(32, 'a');
  const std::vector<ReadFailure> rows = {
      {std::string(1000000, '\0') + "\n",
       "i",
       branch,
       4,
       {"invalid character '\\x00' in an integer", "at line 1, column 1, in the value \"" + nul_shown + "\u2026\""}},
      {"1 " + std::string(1000000, 'a'),
       "r r",
       branch,
       4,
       {"invalid character 'a' in a real", "at line 1, column 3, in the value \"" + a32 + "\u2026\""}},
      {a32 + "\n", "i", branch, 4, {"in the value \"" + a32 + "\""}},
      {a32 + "a,\n", "i", branch, 4, {"in the value \"" + a32 + "\u2026\""}},
      {"'" + std::string(100, 'q') + "'\n",
       "i",
       branch,
       4,
       {"quoted text read for a numeric item", "column 1, in the value \"" + std::string(32, 'q') + "\u2026\""}},
  };
  check_failures(rows);
}

// Windows of 128 bytes: a number longer than a window is out of range, even
// one that would read as 1, and a repeat count so long is malformed; a
// character in its window that cannot belong to a number is reported as
// such.
TEST(FreeRead, ANumberLongerThanAWindowIsOutOfRange) {
  constexpr auto branch = FreeReader::AtEnd::branch;
  const std::string ones(32, '1');
  const std::vector<ReadFailure> rows = {
      {std::string(200, '1') + "\n",
       "i",
       branch,
       8,
       {"integer value out of the 32-bit range", "at line 1, column 1, in the value \"" + ones + "\u2026\""}},
      {std::string(199, '0') + "1\n", "i", branch, 8, {"integer value out of the 32-bit range"}},
      {"5 " + std::string(200, '1') + "\n", "i i", branch, 8, {"out of the 32-bit range", "column 3"}},
      {"0." + std::string(200, '0') + "1\n", "r", branch, 8, {"real value out of the single-precision range"}},
      {"3*" + std::string(200, '1') + "\n", "i", branch, 8, {"out of the 32-bit range", "column 3"}},
      {std::string(199, '0') + "3*5\n", "i", branch, 8, {"malformed repeat count", "column 1"}},
      {std::string(100, '1') + "x" + std::string(100, '1') + "\n", "i", branch, 4, {"'x'", "column 101"}},
  };
  check_failures(rows, 128);
}

// ----------------------------------------------------------- fixed format

struct FixedScript {
  // Format text, parsed once per row and used for all its statements.
  const char* format;
  std::string content;
  std::vector<std::string> statements;
  std::vector<std::string> results;
};

// With A8 and a four-character item, the field of "ABCDEF\n" is first filled up to "ABCDEF  " and
// its last four columns give "EF  ". With "(A2,/)" the first statement takes "ab" and its slash
// moves on to the line "cd", so the second statement starts at "ef".
TEST(FixedRead, TakesFixedColumns) {
  // Both leading parts are 16 columns wide, 8 + 8 and 3 + 13, so "label" begins where the A64
  // field of "(2A16,A64)" does.
  const std::string dataset = "SURF.DAT" + blanks(8) + "2.1" + blanks(13) + "label";
  const std::vector<FixedScript> rows = {
      {"(A4)", "ab\n", {"t4"}, {"[ab  ]"}},
      {"(A4)", "ab\r\n", {"t4"}, {"[ab  ]"}},
      {"(A4)", "xyz", {"t4"}, {"[xyz ]"}},
      {"(A4)", "a\tb\n", {"t4"}, {"[a\tb ]"}},
      {"(2A16,A64)",
       "SURF.DAT\n",
       {"t16 t16 t64"},
       {"[SURF.DAT" + blanks(8) + "]|[" + blanks(16) + "]|[" + blanks(64) + "]"}},
      {"(2A16,A64)",
       dataset + "\n",
       {"t16 t16 t64"},
       {"[SURF.DAT" + blanks(8) + "]|[2.1" + blanks(13) + "]|[label" + blanks(59) + "]"}},
      {"(A80)", "\n", {"t80"}, {"[" + blanks(80) + "]"}},
      {"(A8)", "ABCDEFGHIJKL\n", {"t8"}, {"[ABCDEFGH]"}},
      // Aw wider than the item: the rightmost columns of the field.
      {"(A8)", "ABCDEFGHIJ\n", {"t4"}, {"[EFGH]"}},
      {"(A8)", "ABCDEF\n", {"t4"}, {"[EF  ]"}},
      // Aw narrower than the item: the w columns, then blanks.
      {"(A2)", "ABCD\n", {"t4"}, {"[AB  ]"}},
      {"(A)", "ABCDEF\n", {"t3"}, {"[ABC]"}},
      {"(A3,A)", "ABCDEF\n", {"t3 t2"}, {"[ABC]|[DE]"}},
      {"(1X,A3)", "ABCDEF\n", {"t3"}, {"[BCD]"}},
      {"(A2,/,A2)", "ab\ncd\n", {"t2 t2"}, {"[ab]|[cd]"}},
      {"(A2)", "ab\ncd\n", {"t2 t2"}, {"[ab]|[cd]"}},  // the format reused on the next line
      {"(A2)", "ab rest\ncd\n", {"t2", "t2"}, {"[ab]", "[cd]"}},
      {"(A2,/)", "ab\ncd\nef\ngh\n", {"t2", "t2"}, {"[ab]", "[ef]"}},  // the "/" after the last item reads its line
  };
  for (const FixedScript& row : rows) {
    SCOPED_TRACE(std::string(row.format) + " on " + shown(row.content));
    Format format = Format::parse(row.format).format;
    TempDir dir;
    std::unique_ptr<Unit> unit = unit_holding(dir, row.content, unit_no::input);
    for (std::size_t s = 0; s < row.statements.size(); ++s) {
      EXPECT_EQ(run_fixed(*unit, format, row.statements[s]), row.results[s]) << "statement " << s + 1;
    }
  }
}

// Windows of 128 bytes: a format takes the first columns of a longer line,
// and the next line read is the line after it.
TEST(FixedRead, ALineLongerThanAWindowGivesItsFirstColumns) {
  const std::vector<FixedScript> rows = {
      {"(A4)", "abcd" + std::string(500, 'x') + "\nefgh\n", {"t4", "t4"}, {"[abcd]", "[efgh]"}},
      {"(A2)", "ab" + std::string(300, 'x') + "\r" + std::string(300, 'y') + "\ncd\n", {"t2", "t2"}, {"[ab]", "[cd]"}},
      {"(A2,/,A2)", "ab" + std::string(300, 'x') + "\ncd\n", {"t2 t2"}, {"[ab]|[cd]"}},
  };
  for (const FixedScript& row : rows) {
    SCOPED_TRACE(std::string(row.format) + " on " + shown(row.content.substr(0, 40)));
    Format format = Format::parse(row.format).format;
    TempDir dir;
    std::unique_ptr<Unit> unit = unit_holding(dir, row.content, unit_no::input, nullptr, 128);
    for (std::size_t s = 0; s < row.statements.size(); ++s) {
      EXPECT_EQ(run_fixed(*unit, format, row.statements[s]), row.results[s]) << "statement " << s + 1;
    }
  }
}

// Has no at_end member as ReadFailure does, because a fixed read has no end-of-file branch to
// choose.
struct FixedFailure {
  const char* format;
  std::string content;
  std::string statement;
  int status;
  std::vector<std::string> mentions;
};

TEST(FixedRead, EndsTheRunOnBadInput) {
  const std::vector<FixedFailure> rows = {
      {"(A4)", "", "t4", 12, {"end of file met by a read", "the file holds no line"}},
      {"(A2,/,A2)", "ab", "t2 t2", 12, {"end of file met by a read", "after line 1, the last of the file"}},
  };
  for (const FixedFailure& row : rows) {
    SCOPED_TRACE(std::string(row.format) + " on " + shown(row.content));
    Format format = Format::parse(row.format).format;
    TempDir dir;
    std::string path;
    std::unique_ptr<Unit> unit = unit_holding(dir, row.content, unit_no::input, &path);
    try {
      run_fixed(*unit, format, row.statement);
      ADD_FAILURE() << "the run did not end";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), row.status);
      EXPECT_NE(end.diagnostic().find("(unit 9, file '" + path + "')"), std::string::npos) << end.diagnostic();
      for (const std::string& part : row.mentions) {
        EXPECT_NE(end.diagnostic().find(part), std::string::npos) << part << " missing in: " << end.diagnostic();
      }
    }
  }
}

}  // namespace
}  // namespace palbrex::textio
