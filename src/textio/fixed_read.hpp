#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "textio/format.hpp"
#include "textio/format_cursor.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// One fixed-format input statement: text items read from fixed columns of
// the next line under a format. A line shorter than the format asks for
// reads as if padded with blanks; columns after the last one used are
// ignored; "/" and a reuse of the format move to the next line. There is no
// end-of-file branch: the end of the file ends the run.
class FixedReader final : private FormatControl {
 public:
  FixedReader(Unit& unit, const Format& format);
  FixedReader(const FixedReader&) = delete;
  FixedReader& operator=(const FixedReader&) = delete;

  // A: the item takes as many columns as it is long. Aw: the rightmost
  // columns of the field when w is at least the item's length, else the w
  // columns followed by blanks.
  FixedReader& operator>>(std::span<char> text);

  // Ends the statement: the descriptors after the last item that take none.
  void finish() { cursor_.finish(*this); }

 private:
  void new_line() override;
  void skip(int columns) override { column_ += static_cast<std::size_t>(columns); }
  void literal(int skip_before, std::string_view text) override;
  // The columns [column_, column_ + width) of the line, blank past its end.
  std::string_view take(std::size_t width);

  Unit& unit_;
  FormatCursor cursor_;
  std::string_view line_;
  std::size_t column_ = 0;
  std::string padded_;  // a field that runs past the end of a short line
};

template <class... Items>
void read_fixed(Unit& unit, const Format& format, Items&&... items) {
  FixedReader reader(unit, format);
  ((reader >> items), ...);
  reader.finish();
}

}  // namespace palbrex::textio
