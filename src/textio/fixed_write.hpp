#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/format.hpp"
#include "textio/format_cursor.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// One fixed-format output statement: items written under a format, starting
// on a new line. Descriptors that take no item are written as they are met;
// at the format's end with items left, the line ends and the format starts
// again from its reuse point; once the items run out, the statement goes on
// through the descriptors that take no item up to the next data descriptor
// or the end of the format. A number that does not fit its field ends the
// run (status 8): a field of asterisks could not be read back.
class FixedWriter final : private FormatControl {
 public:
  FixedWriter(Unit& unit, const Format& format) : unit_(unit), cursor_(format) {}
  FixedWriter(const FixedWriter&) = delete;
  FixedWriter& operator=(const FixedWriter&) = delete;

  FixedWriter& operator<<(std::int32_t value);
  FixedWriter& operator<<(float value);
  FixedWriter& operator<<(std::string_view text);

  // Ends the statement: the descriptors after the last item that take none,
  // then the end of its last line.
  void finish();

 private:
  void new_line() override;
  void skip(int columns) override { pending_blanks_ += static_cast<std::size_t>(columns); }
  void literal(int skip_before, std::string_view text) override;
  // Room for a field of `width` columns after the columns passed over, all
  // of them blank.
  char* field(const Descriptor& d, std::size_t width);
  [[noreturn]] void too_wide(const Descriptor& d, std::string_view value) const;

  Unit& unit_;
  FormatCursor cursor_;
  std::size_t pending_blanks_ = 0;  // columns passed over by nX, not yet written
};

template <class... Items>
void write_fixed(Unit& unit, const Format& format, const Items&... items) {
  FixedWriter writer(unit, format);
  ((writer << items), ...);
  writer.finish();
}

}  // namespace palbrex::textio
