/*
 * Reads text items from fixed columns of a unit's lines. Each >> has the cursor run the controls
 * before the next text descriptor, which may move column_ or load a new line, then cuts the field
 * out with take and fits it to the item.
 */
#include "textio/fixed_read.hpp"

#include <algorithm>
#include <cstring>

#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

FixedReader::FixedReader(Unit& unit, const Format& format) : unit_(unit), cursor_(format) { new_line(); }

void FixedReader::new_line() {
  if (!unit_.read_line(line_)) unit_.fail_end_of_file();
  column_ = 0;
}

void FixedReader::literal(int /*skip_before*/, std::string_view /*text*/) {
  format_fault("quoted text in a format that is read", cursor_.format().text());
}

std::string_view FixedReader::take(std::size_t width) {
  // Skips can carry column_ past the line's end, hence the clamp. With 6 characters, column_ 4 and
  // width 5, the field is two characters and three blanks, and column_ still becomes 9.
  std::size_t begin = std::min(column_, line_.size());
  std::size_t available = std::min(width, line_.size() - begin);
  column_ += width;
  if (available == width) return line_.substr(begin, width);
  padded_.assign(line_.substr(begin, available));
  padded_.append(width - available, ' ');
  return padded_;
}

FixedReader& FixedReader::operator>>(std::span<char> text) {
  const Descriptor& d = cursor_.next_item(Descriptor::Kind::text, *this);
  column_ += static_cast<std::size_t>(d.skip_before);
  std::size_t width = d.width == 0 ? text.size() : static_cast<std::size_t>(d.width);
  std::string_view field = take(width);
  if (width >= text.size()) {
    std::memcpy(text.data(), field.data() + (width - text.size()), text.size());
  } else {
    std::memcpy(text.data(), field.data(), width);
    std::memset(text.data() + width, ' ', text.size() - width);
  }
  return *this;
}

}  // namespace palbrex::textio
