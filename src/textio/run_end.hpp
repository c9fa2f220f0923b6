#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace palbrex::textio {

// Exit statuses of the ways a run can end.
inline constexpr int exit_normal = 0;
inline constexpr int exit_program_error = 1;  // reported in the list file
inline constexpr int exit_conversion = 4;     // bad character in a number, quoted text for a number
inline constexpr int exit_bad_value = 8;      // out of range, bad file name, missing "old" file
inline constexpr int exit_system = 12;        // a system call failed, end of file without a branch
inline constexpr int exit_arithmetic = 16;    // a floating or integer fault

// Ends the run. Thrown wherever the run must stop and caught only at the top
// of the run, so that every file is closed and cut on the way out.
// The diagnostic is the text for the error output; it is empty for a stop
// whose report has already gone to the list file.
class RunEnd : public std::exception {
 public:
  RunEnd(int status, std::string diagnostic);

  [[nodiscard]] int status() const { return status_; }
  [[nodiscard]] const std::string& diagnostic() const { return diagnostic_; }

  // Adds a line that says where the failing statement was, innermost first.
  void add_location(std::string_view where);

  [[nodiscard]] const char* what() const noexcept override { return diagnostic_.c_str(); }

 private:
  int status_;
  std::string diagnostic_;
};

// Text from outside (file names, values read) as it is safe to show on a
// terminal: bytes below 0x20, 0x7F and the backslash (where it does not
// separate directories) are written \xNN.
std::string printable(std::string_view text);

// Runs body(); a RunEnd that leaves it gets the location line `where`.
template <class Body>
decltype(auto) located(std::string_view where, Body&& body) {
  try {
    return body();
  } catch (RunEnd& end) {
    end.add_location(where);
    throw;
  }
}

}  // namespace palbrex::textio
