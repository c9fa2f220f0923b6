#pragma once

#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "textio/messages.hpp"

namespace palbrex::textio {

// Exit statuses of the ways a run can end.
inline constexpr int exit_normal = 0;
inline constexpr int exit_program_error = 1;  // reported in the list file
inline constexpr int exit_conversion = 4;     // bad character in a number, quoted text for a number
inline constexpr int exit_bad_value = 8;      // out of range, bad file name, missing "old" file, too wide to write
inline constexpr int exit_system = 12;        // a system call failed, end of file without a branch
inline constexpr int exit_arithmetic = 16;    // a floating or integer fault

// Ends the run with a diagnostic. Thrown wherever the run must stop and
// caught only at the top of the run, so that every file is closed and cut on
// the way out.
class RunEnd : public std::exception {
 public:
  RunEnd(int status, std::string diagnostic);

  [[nodiscard]] int status() const { return status_; }
  [[nodiscard]] const std::string& diagnostic() const { return diagnostic_; }
  [[nodiscard]] const char* what() const noexcept override { return diagnostic_.c_str(); }

 private:
  int status_;
  std::string diagnostic_;
};

// Stops the run after a header error whose report is in the list file: the
// files are closed as at a normal end, and the status is that of a failed
// run. `why` is the report's title and the detail that says why.
class HeaderRefused : public std::exception {
 public:
  explicit HeaderRefused(std::string why) : why_(std::move(why)) {}
  [[nodiscard]] const char* what() const noexcept override { return why_.c_str(); }
  [[nodiscard]] const std::string& why() const { return why_; }

 private:
  std::string why_;
};

// The unit a diagnostic names: its number, and its file name if it has one.
struct UnitLabel {
  int number;
  std::string_view name;
};

// What the run is doing while one lives; a diagnostic made meanwhile ends
// with one line per live one, innermost first ("in rds, reading a time
// step"). Frames are kept on the stack of the calls that make them.
class Doing {
 public:
  explicit Doing(std::string_view what) noexcept;
  Doing(const Doing&) = delete;
  Doing& operator=(const Doing&) = delete;
  virtual ~Doing();

  // The line that says what the run was doing; one that knows more (which
  // time step, which station) adds it to the line.
  virtual void describe(std::string& line) const;

  [[nodiscard]] std::string_view what() const { return what_; }
  [[nodiscard]] const Doing* outer() const { return outer_; }
  // The innermost frame alive, or nullptr.
  [[nodiscard]] static const Doing* innermost();

 private:
  std::string_view what_;
  const Doing* outer_;
};

// The first line of a diagnostic: "palbrex: " and the condition.
[[nodiscard]] std::string diagnostic_line(Message condition, std::initializer_list<std::string_view> values = {});

// Ends the run with `condition` (its values filled in), naming `unit` when
// given, then `position` (where in the file) when not empty, then the frames.
[[noreturn]] void end_run(Message condition, std::initializer_list<std::string_view> values = {},
                          std::optional<UnitLabel> unit = {}, std::string_view position = {});

// A failed system call on the file of `unit`: the system's text for the
// error, the call, the error number.
[[noreturn]] void fail_system_call(UnitLabel unit, std::string_view call, int error_number);

// A fault of the program itself in the use of a format: an item of another
// kind than its descriptor, text in a read format, items for a format that
// takes none.
[[noreturn]] void format_fault(std::string_view fault, std::string_view format_text);

// Text from outside (file names, values read) as it is safe to show on a
// terminal: bytes below 0x20, 0x7F and the backslash (where it does not
// separate directories) are written \xNN.
std::string printable(std::string_view text);
// One character from outside, in quotes: 'x', or '\x01'.
std::string quoted_character(char c);

// Allocation failures end the run with a diagnostic that says where they
// happened: installs the handler that notes the live frames, which
// memory_diagnostic() then shows.
void report_memory_failures();
[[nodiscard]] std::string memory_diagnostic();

}  // namespace palbrex::textio
