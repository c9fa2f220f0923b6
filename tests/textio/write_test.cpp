/*
 * Runs write statements on temporary files and compares the exact bytes, CR LF included, with
 * tables of expected lines. Items are held as variants, so one table can mix integers, reals and
 * texts; a small loop unpacks each and passes it to the writer under its own type, and finish()
 * completes the statement. The file is read back only after its unit is closed. The failure test
 * instead expects a RunEnd with a given status and opening words.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"
#include "textio_test_support.hpp"

namespace palbrex::textio {
namespace {

using test::blanks;
using test::bytes_written;
using test::shown;

using Item = std::variant<std::int32_t, float, std::string>;

// ------------------------------------------------------------ free format

struct FreeLine {
  const char* what;
  std::vector<Item> items;  // integers and texts
  std::string line;         // without its CR LF
};

// A line starts with one blank, and a number is set off by a blank from what stands before or
// after it, while neighbouring texts touch: "ab", 3, "cd" gives " ab 3 cd", but "a", "b", 7 gives
// " ab 7". Trailing blanks of a text stay, so three of them and the separator make four before
// 14742.
TEST(FreeWrite, LaysOutOneLinePerStatement) {
  const std::vector<FreeLine> rows = {
      {"text ending in blanks, then an integer",
       {std::string("Interpolate Station ID:   "), 14742},
       " Interpolate Station ID:    14742"},
      {"a prompt keeps its trailing blank",
       {std::string("Enter INPUT SURF.DAT Filename --- ")},
       " Enter INPUT SURF.DAT Filename --- "},
      {"two integers", {12, -5}, " 12 -5"},
      {"two texts side by side",
       {std::string("Dataset name found = "), std::string("SURF.DAT        ")},
       " Dataset name found = SURF.DAT        "},
      {"no items", {}, " "},
      {"one integer", {0}, " 0"},
      {"smallest integer", {std::int32_t{-2147483647 - 1}}, " -2147483648"},
      {"integer then text", {5, std::string("abc")}, " 5 abc"},
      {"integer then text ending in blanks", {5, std::string("x  ")}, " 5 x  "},
      {"text, integer, text", {std::string("ab"), 3, std::string("cd")}, " ab 3 cd"},
      {"three integers", {1, 22, -333}, " 1 22 -333"},
      {"texts then an integer", {std::string("a"), std::string("b"), 7}, " ab 7"},
      {"an empty text", {std::string("")}, " "},
  };
  for (const FreeLine& row : rows) {
    SCOPED_TRACE(row.what);
    std::string bytes = bytes_written([&](Unit& unit) {
      FreeWriter writer(unit);
      for (const Item& item : row.items) {
        // std::get_if gives null for another alternative. Whatever is not an integer is taken for
        // a text below, so a real in this table would throw std::bad_variant_access.
        if (const auto* value = std::get_if<std::int32_t>(&item)) {
          writer << *value;
        } else {
          writer << std::string_view(std::get<std::string>(item));
        }
      }
      // Needed for a row without items too: its line holds just the leading blank.
      writer.finish();
    });
    // Both sides go through shown() so that a failure prints the line ends as readable codes.
    EXPECT_EQ(shown(bytes), shown(row.line + "\r\n"));
  }
}

// The call without items in the middle still makes a line, a single blank, and the next statement
// starts a new one.
TEST(FreeWrite, StatementsFollowOneAnother) {
  std::string bytes = bytes_written([](Unit& unit) {
    write_free(unit, std::string_view("Station ID:"), 14742);
    write_free(unit);
    write_free(unit, 1, 2);
  });
  EXPECT_EQ(shown(bytes), shown(" Station ID: 14742\r\n \r\n 1 2\r\n"));
}

// ----------------------------------------------------------- fixed format

struct FixedLines {
  const char* what;
  const char* format;
  std::vector<Item> items;
  // Holds the line ends itself, unlike FreeLine::line, because one statement can write several
  // lines or empty ones.
  std::string bytes;
};

// Passes each item under its real type, since the writer checks it against the descriptor it
// meets: a real for an I4 ends the run.
void write_items(Unit& unit, const Format& format, const std::vector<Item>& items) {
  FixedWriter writer(unit, format);
  for (const Item& item : items) {
    if (const auto* i = std::get_if<std::int32_t>(&item)) {
      writer << *i;
    } else if (const auto* f = std::get_if<float>(&item)) {
      writer << *f;
    } else {
      writer << std::string_view(std::get<std::string>(item));
    }
  }
  // The format may go on after the last item, and that part shows up in the result: with "(I2,'
  // a',I2,' b')" and the single item 7 the line is " 7 a", stopping before the next data
  // descriptor.
  writer.finish();
}

std::string fixed_bytes(const char* format_text, const std::vector<Item>& items) {
  Format::Parsed parsed = Format::parse(format_text);
  // An EXPECT and not an ASSERT, because the function returns a value and ASSERT macros need a
  // void one.
  EXPECT_EQ(parsed.error.why, "") << format_text;
  return bytes_written([&](Unit& unit) { write_items(unit, parsed.format, items); });
}

// When items are left at the end of the format, a new line begins and the format resumes at its
// last top-level group, or at its start if it has none. So "(I2,2(1X,I1))" with 1 to 5 writes " 1
// 2 3", then goes back to 2(1X,I1) for " 4 5".
TEST(FixedWrite, FollowsTheFormatExactly) {
  // The three closing slashes end the version line and two empty ones, and the end of the
  // statement adds the third. A8 sets "7.0" to the right of its field, which gives the seven
  // blanks after "VERSION:".
  const std::string summary_format = "(/,/,/,26X,'PALBREX OUTPUT SUMMARY',/,19X,'VERSION:  ',A8,' LEVEL:  ',A8,/,/,/)";
  // Eight data descriptors, so the sixteen items of its row fill two lines of the same layout.
  const std::string station_format = "(1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4)";
  // The value 1.0625 lies exactly halfway between two results with three decimals and is expected
  // as 1.062, the one with the even last digit. Blanks from nX appear only when something follows
  // them on the line, so "(I2,3X)" ends right after the number.
  const std::vector<FixedLines> rows = {
      {"run summary: three empty lines, title, version line, three empty lines",
       summary_format.c_str(),
       {std::string("7.0"), std::string("240101")},
       "\r\n\r\n\r\n" + blanks(26) + "PALBREX OUTPUT SUMMARY\r\n" + blanks(19) +
           "VERSION:       7.0 LEVEL:    240101\r\n" + "\r\n\r\n\r\n"},
      {"the format starts again for every item", "(I8)", {1, -22, 333}, "       1\r\n     -22\r\n     333\r\n"},
      {"no items: one empty line", "(I8)", {}, "\r\n"},
      {"station line, reused for a second station",
       station_format.c_str(),
       {2.5f, 180.0f, 9999, 5, 275.4f, 80, 1013.25f, 0, 9999.0f, 9999.0f, 3, 10, -5.5f, 100, 990.0f, 7},
       "    2.500  180.000 9999    5  275.400   80 1013.250    0\r\n"
       " 9999.000 9999.000    3   10   -5.500  100  990.000    7\r\n"},
      {"sub-hourly time line",
       "(3I4,I5,3X,3I4,I5)",
       {2024, 1, 0, 0, 2024, 1, 1, 3600},
       "2024   1   0    0   2024   1   1 3600\r\n"},
      {"hourly time line", "(3I4)", {1990, 365, 23}, "1990 365  23\r\n"},
      {"blanks and a real", "(1X,F8.3,1X,I4)", {1.0625f, 7}, "    1.062    7\r\n"},
      {"nX at the end of the line adds nothing", "(I2,3X)", {5}, " 5\r\n"},
      {"nX before a slash adds nothing", "(I2,3X,/,I2)", {1, 2}, " 1\r\n 2\r\n"},
      {"nX alone writes an empty line", "(3X)", {}, "\r\n"},
      {"nX between items", "(A2,2X,A2)", {std::string("ab"), std::string("cd")}, "ab  cd\r\n"},
      {"Aw cuts a longer text", "(A4)", {std::string("abcdef")}, "abcd\r\n"},
      {"Aw right-justifies a shorter text", "(A4)", {std::string("ab")}, "  ab\r\n"},
      {"A takes the text's own length", "(A3,A)", {std::string("xyzw"), std::string("q  ")}, "xyzq  \r\n"},
      {"quoted text with a doubled quote", "('It''s',I2)", {5}, "It's 5\r\n"},
      {"items run out before the next data descriptor", "(I2,' a',I2,' b')", {7}, " 7 a\r\n"},
      {"all items given", "(I2,' a',I2,' b')", {7, 8}, " 7 a 8 b\r\n"},
      {"no items: the text before the first data descriptor", "('x',I2)", {}, "x\r\n"},
      {"a slash after the last item", "(I3,/)", {1}, "  1\r\n\r\n"},
      {"reuse from the last top-level group", "(I2,2(1X,I1))", {1, 2, 3, 4, 5}, " 1 2 3\r\n 4 5\r\n"},
      {"reuse from a group without repeat count", "(I2,(I3))", {1, 2, 3}, " 1  2\r\n  3\r\n"},
      {"reuse from the beginning", "(I1,'|',I1)", {1, 2, 3}, "1|2\r\n3|\r\n"},
      {"text only", "('TITLE')", {}, "TITLE\r\n"},
      {"a line of its own for each slash", "(/,A1,/)", {std::string("z")}, "\r\nz\r\n\r\n"},
      {"added comment line", "(A53,I8)", {std::string("Comment"), 14742}, blanks(46) + "Comment" + "   14742\r\n"},
  };
  for (const FixedLines& row : rows) {
    SCOPED_TRACE(std::string(row.what) + " " + row.format);
    EXPECT_EQ(shown(fixed_bytes(row.format, row.items)), shown(row.bytes));
  }
}

// Only the beginning of the diagnostic is compared, because the file name that follows changes
// from run to run.
struct WriteFailure {
  const char* format;
  std::vector<Item> items;
  int status;
  std::string first_line;  // before the unit
};

// A number that does not fit its field could not be read back: the run ends
// naming it and the field. Items that do not match the format are a fault
// of the program.
TEST(FixedWrite, EndsTheRunForAValueTooWideOrAnItemOfAnotherKind) {
  // Sign, point and decimals count towards the width: -1000 needs five characters for I4, and
  // 12345.000 needs nine for F8.3. In the third row 1 and 2 are accepted on lines of their own
  // before -99999 ends the run.
  const std::vector<WriteFailure> rows = {
      {"(I4)", {10000}, 8, "palbrex: the value 10000 does not fit its field I4"},
      {"(I4)", {-1000}, 8, "palbrex: the value -1000 does not fit its field I4"},
      {"(1X,I4)", {1, 2, -99999}, 8, "palbrex: the value -99999 does not fit its field I4"},
      {"(F8.3)", {12345.0f}, 8, "palbrex: the value 12345 does not fit its field F8.3"},
      {"(F8.3)", {101325.0f}, 8, "palbrex: the value 101325 does not fit its field F8.3"},
      {"(F8.3)", {-9999.0f}, 8, "palbrex: the value -9999 does not fit its field F8.3"},
      {"(F7.1)", {-99999.9f}, 8, "palbrex: the value -99999.9 does not fit its field F7.1"},
      {"(I4)", {1.5f}, 12, "palbrex: program fault: an item of another kind than its descriptor in the format (I4)"},
      {"('x')", {1}, 12, "palbrex: program fault: an item for a format that takes none in the format ('x')"},
  };
  for (const WriteFailure& row : rows) {
    SCOPED_TRACE(row.first_line);
    Format::Parsed parsed = Format::parse(row.format);
    try {
      // The RunEnd leaves through bytes_written(), so its close and read-back do not happen; the
      // temporary directory is still removed by its destructor.
      bytes_written([&](Unit& unit) { write_items(unit, parsed.format, row.items); });
      ADD_FAILURE() << "the run did not end";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status(), row.status);
      EXPECT_EQ(end.diagnostic().substr(0, row.first_line.size()), row.first_line) << end.diagnostic();
    }
  }
}

TEST(FixedWrite, EachStatementStartsANewLine) {
  // As constexpr objects these formats are built while compiling, whereas the tables above parse
  // theirs at run time.
  constexpr Format time_line("(3I4)");
  constexpr Format header_count("(I4)");
  std::string bytes = bytes_written([&](Unit& unit) {
    write_fixed(unit, header_count, 3);
    write_free(unit, std::string_view("free"));
    write_fixed(unit, time_line, 1990, 1, 2);
    // The temporary Format lives until the end of the full statement, so it outlasts the write.
    // Its slash ends the line with the 4 and leaves an empty one after it.
    write_fixed(unit, Format("(I2,/)"), 4);
  });
  EXPECT_EQ(shown(bytes), shown("   3\r\n free\r\n1990   1   2\r\n 4\r\n\r\n"));
}

}  // namespace
}  // namespace palbrex::textio
