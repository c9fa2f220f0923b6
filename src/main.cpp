#include "control/run.hpp"
#include "textio/os.hpp"

int main() {
  namespace os = palbrex::textio::os;
  os::prepare_process();
  return palbrex::control::run_palbrex(os::standard_input(), os::standard_output(), os::standard_error());
}
