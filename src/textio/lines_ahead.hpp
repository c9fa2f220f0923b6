#pragma once

#include <cstddef>
#include <string_view>

namespace palbrex::textio {

// The lines of a unit's bytes read ahead (Unit::lines_ahead), taken one by
// one by a reader that knows their widths, without read_line's search for
// their ends; Unit::take moves the unit past the lines taken. The cursor
// is a value of its own, so a loop over many lines keeps it in registers.
class LinesAhead {
 public:
  explicit LinesAhead(std::string_view bytes) : begin_(bytes.data()), at_(bytes.data()), end_(at_ + bytes.size()) {}

  // Takes the next line, as read_line would read it, when its text is
  // `width` bytes followed by LF or CR LF, all read ahead, and `accepts`
  // takes that text; otherwise takes nothing and returns false. `accepts`
  // must refuse any text that holds a CR or LF.
  template <class Accepts>
  bool take(std::size_t width, Accepts accepts, std::string_view& line) {
    if (static_cast<std::size_t>(end_ - at_) <= width) return false;
    const char* text = at_;
    std::size_t ending = 0;
    if (text[width] == '\n') {
      ending = 1;
    } else if (text[width] == '\r' && static_cast<std::size_t>(end_ - at_) > width + 1 && text[width + 1] == '\n') {
      ending = 2;
    }
    if (ending == 0 || !accepts(std::string_view(text, width))) return false;
    at_ = text + width + ending;
    ++lines_;
    line = std::string_view(text, width);
    return true;
  }

  [[nodiscard]] std::size_t bytes_taken() const { return static_cast<std::size_t>(at_ - begin_); }
  [[nodiscard]] long lines_taken() const { return lines_; }

 private:
  const char* begin_;
  const char* at_;
  const char* end_;
  long lines_ = 0;
};

}  // namespace palbrex::textio
