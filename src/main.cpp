#include <unistd.h>

#include <csignal>

#include "control/run.hpp"

int main() {
  // A console or file that cannot take more output is a failed write, to be
  // reported with its unit, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  return palbrex::control::run_palbrex(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
