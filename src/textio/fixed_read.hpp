#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/format.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

// One fixed-format input statement: items read from fixed columns of the
// next line under a format. A line shorter than the format asks for reads as
// if padded with blanks; columns after the last one used are ignored; "/"
// and a reuse of the format move to the next line. There is no end-of-file
// branch: the end of the file ends the run.
class FixedReader {
 public:
  FixedReader(Unit& unit, const Format& format);
  FixedReader(const FixedReader&) = delete;
  FixedReader& operator=(const FixedReader&) = delete;

  // A: the item takes as many columns as it is long. Aw: the rightmost
  // columns of the field when w is at least the item's length, else the w
  // columns followed by blanks.
  FixedReader& operator>>(std::span<char> text);
  // Iw: blanks are ignored, a leading plus is allowed, an all-blank field is 0.
  FixedReader& operator>>(std::int32_t& value);

 private:
  void next_line();
  void run_to_data_descriptor();
  const Descriptor& next_data_descriptor(Descriptor::Kind kind);
  // The columns [column_, column_ + width) of the line, blank past its end.
  std::string_view take(std::size_t width);

  Unit& unit_;
  const Format& format_;
  std::string_view line_;
  std::size_t column_ = 0;
  std::size_t at_ = 0;
  std::string padded_;  // a field that runs past the end of a short line
};

template <class... Items>
void read_fixed(Unit& unit, const Format& format, Items&&... items) {
  FixedReader reader(unit, format);
  ((reader >> items), ...);
}

}  // namespace palbrex::textio
