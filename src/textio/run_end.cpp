#include "textio/run_end.hpp"

#include <utility>

#include "textio/os.hpp"

namespace palbrex::textio {

RunEnd::RunEnd(int status, std::string diagnostic) : status_(status), diagnostic_(std::move(diagnostic)) {}

std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (c == '\\' && !os::backslash_separates)) {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

void RunEnd::add_location(std::string_view where) {
  if (diagnostic_.empty()) return;
  diagnostic_ += "\n  ";
  diagnostic_ += where;
}

}  // namespace palbrex::textio
