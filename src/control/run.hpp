#pragma once

#include <span>
#include <string>

namespace palbrex::control {

// One whole run with the given arguments (those after the program's name)
// on the given console descriptors (standard input, output and error).
// Returns the exit status; a diagnostic, if any, has been written to err_fd.
int run_palbrex(std::span<const std::string> arguments, int in_fd, int out_fd, int err_fd);

}  // namespace palbrex::control
