#include "textio/run_end.hpp"

#include <utility>

namespace palbrex::textio {

RunEnd::RunEnd(int status, std::string diagnostic)
    : status_(status), diagnostic_(std::move(diagnostic)) {}

void RunEnd::add_location(std::string_view where) {
  if (diagnostic_.empty()) return;
  diagnostic_ += "\n  ";
  diagnostic_ += where;
}

}  // namespace palbrex::textio
