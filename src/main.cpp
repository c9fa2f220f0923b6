#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "control/run.hpp"

int main(int argc, char* argv[]) {
  // A console or file that cannot take more output is a failed write, to be
  // reported with its unit, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return palbrex::control::run_palbrex(arguments, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
