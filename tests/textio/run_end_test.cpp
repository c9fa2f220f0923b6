#include "textio/run_end.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "textio/messages.hpp"
#include "textio/os.hpp"

namespace palbrex::textio {
namespace {

// The diagnostic end_run() makes, or "" when it did not end the run.
template <class Run>
std::string diagnostic_of(Run&& run, int* status = nullptr) {
  // The frames opened inside run() are already destroyed when the handler below is entered, so
  // their lines can appear only because the text was put together before the throw. A run() that
  // returns normally leaves *status as the caller set it.
  try {
    run();
  } catch (const RunEnd& end) {
    if (status != nullptr) *status = end.status();
    return end.diagnostic();
  }
  return "";
}

// A frame with a number in its description. It stores the plain int and turns it into text only
// when describe() is called, so opening a frame formats nothing.
class TimeStep final : public Doing {
 public:
  explicit TimeStep(int hour) : Doing("in wrs, writing the time step "), hour_(hour) {}
  void describe(std::string& line) const override {
    line += what();
    line += std::to_string(hour_);
  }

 private:
  int hour_;
};

TEST(EndRun, TheConditionTheUnitWhereInTheFileThenWhatTheRunWasDoing) {
  int status = 0;
  std::string text = diagnostic_of(
      [] {
        // Opened first, so it comes last in the expected text.
        Doing outer("in replace, handling a gap");
        TimeStep inner(7);
        // The point after \x01 ends the hex escape in the literal. The expected text has the same
        // character spelled out, since a diagnostic shows control characters as visible codes.
        end_run(Message::value_too_wide, {"101325", "F8.3"}, UnitLabel{10, "out\x01.dat"}, "at line 3");
      },
      &status);
  EXPECT_EQ(status, exit_bad_value);
  EXPECT_EQ(text,
            "palbrex: the value 101325 does not fit its field F8.3 (unit 10, file 'out\\x01.dat')\n"
            "  at line 3\n"
            "  in wrs, writing the time step 7\n"
            "  in replace, handling a gap");
  // Frames end with their scope.
  EXPECT_EQ(diagnostic_of([] { end_run(Message::integer_overflow); }), "palbrex: integer overflow");
  // The exception, not a return, ended the two frames above, and their destructors still had to
  // take them off the chain.
  EXPECT_EQ(Doing::innermost(), nullptr);
}

struct Composed {
  Message message;
  std::vector<std::string> values;
  const char* text;
  int status;
};

TEST(Messages, FillTheirValuesInOrder) {
  const std::vector<Composed> rows = {
      {Message::bad_character, {"'x'", "a real"}, "invalid character 'x' in a real", exit_conversion},
      {Message::no_digits, {"an integer"}, "an integer without digits", exit_conversion},
      {Message::system_call, {"Is a directory", "open", "21"}, "Is a directory [open, errno 21]", exit_system},
      {Message::at_value, {"10", "13", "27x.5"}, "at line 10, column 13, in the value \"27x.5\"", 0},
      {Message::same_file_twice,
       {"9", "a.dat"},
       "the file is already open as unit 9 ('a.dat'); one file cannot be both",
       exit_bad_value},
      {Message::not_enough_memory, {}, "not enough memory to go on", exit_system},
  };
  for (const Composed& row : rows) {
    // The views point into the strings of the row, which outlive this pass of the loop.
    std::vector<std::string_view> views(row.values.begin(), row.values.end());
    std::string text;
    // The number of entries in a braced list is fixed when compiling, so each count needs a call
    // of its own. The last case takes exactly three values.
    switch (views.size()) {
      case 0:
        text = compose(row.message);
        break;
      case 1:
        text = compose(row.message, {views[0]});
        break;
      case 2:
        text = compose(row.message, {views[0], views[1]});
        break;
      default:
        text = compose(row.message, {views[0], views[1], views[2]});
        break;
    }
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(message_text(row.message).status, row.status) << row.text;
  }
}

TEST(Printable, ShowsOutsideTextOneWay) {
  EXPECT_EQ(printable("plain name.dat"), "plain name.dat");
  // The length 8 is given because the constructor would otherwise stop at the embedded zero byte.
  EXPECT_EQ(printable(std::string("a\0b\x1b[2J\x7f", 8)), "a\\x00b\\x1B[2J\\x7F");
  // A backslash is shown as it is only where it separates directories.
  EXPECT_EQ(printable("a\\b"), os::backslash_separates ? "a\\b" : "a\\x5Cb");
  EXPECT_EQ(quoted_character('\t'), "'\\x09'");
  EXPECT_EQ(quoted_character('.'), "'.'");
}

// An allocation that fails says what the run was doing, though the frames
// are gone by the time the run's end is reported.
TEST(MemoryFailure, NamesWhereItHappened) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process at an allocation too large";
#endif
  report_memory_failures();
  bool failed = false;
  try {
    Doing doing("in rds, reading a time step");
    // A call of the allocation function itself, of a size the compiler
    // cannot see: a new-expression that is not used may be left out.
    volatile std::size_t huge = std::numeric_limits<std::size_t>::max() / 4;
    ::operator delete(::operator new(huge));
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  ASSERT_TRUE(failed);
  EXPECT_EQ(memory_diagnostic(), "palbrex: not enough memory to go on\n  in rds, reading a time step");
  std::set_new_handler(nullptr);
}

}  // namespace
}  // namespace palbrex::textio
