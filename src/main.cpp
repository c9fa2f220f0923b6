/*
 * Runs the program on its arguments without the program name; what run_palbrex returns becomes the
 * exit status.
 */
#include <string>
#include <vector>

#include "control/run.hpp"
#include "textio/os.hpp"

int main(int argc, char* argv[]) {
  namespace os = palbrex::textio::os;
  os::prepare_process();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return palbrex::control::run_palbrex(arguments, os::standard_input(), os::standard_output(), os::standard_error());
}
