#pragma once

namespace palbrex::control {

// One whole run on the given console descriptors (standard input, output
// and error). Returns the exit status; a diagnostic, if any, has been
// written to err_fd.
int run_palbrex(int in_fd, int out_fd, int err_fd);

}  // namespace palbrex::control
