#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "textio/messages.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// The console streams, through which the system asks for a missing file name.
struct Console {
  Unit& in;   // unit 5
  Unit& out;  // unit 6
};

enum class OpenStatus {
  old_file,  // must exist; opened for reading only, never written
  unknown,   // opened as it is when it exists, created empty when not
};

// The name a file is opened by: the given text less its trailing blanks.
std::string_view opened_name(std::string_view given);

// A name is not usable when a '/' or '\' in it follows a blank, is followed
// by '/', or ends it, or when it holds a NUL byte.
bool usable_name(std::string_view name);

// Ends the run (status 8) for a name that is refused before anything is
// opened under it.
[[noreturn]] void refuse_name(int number, std::string_view name, Message condition);

// Opens a file by name under its unit number. An all-blank name makes the
// system ask for one on the console until a usable one is typed. A file that
// is one of `open_units` (Unit::same_file) is refused, so no file is ever
// read and written as two units. With status unknown a regular or missing
// file is replaced whole when the unit is closed (see Unit); any other kind
// of file is written where it is.
std::unique_ptr<Unit> open_named(int number, std::string_view given_name, OpenStatus status, Console console,
                                 std::span<const Unit* const> open_units);

// A new scratch file (unit 101) in the temporary directory
// (os::temporary_directory). It has no name, or loses it at once, so it
// vanishes when it is closed or the run ends, however it ends.
std::unique_ptr<Unit> open_scratch();

// The name that stands for standard input or output on the command line.
inline constexpr std::string_view standard_stream_name = "-";

// Standard input or output as the unit `number` of a file named "-":
// read, or written where it is, as a pipe or a device is; never closed.
std::unique_ptr<Unit> open_standard_input(int number);
std::unique_ptr<Unit> open_standard_output(int number);

// A copy of `bytes` to read as the unit `number` named `name`, in a scratch
// file: what was read once from a pipe, to read it again.
std::unique_ptr<Unit> copy_to_read_again(int number, std::string_view name, std::string_view bytes);

}  // namespace palbrex::textio
