#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/format.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

// One fixed-format output statement: items written under a format, starting
// on a new line. Descriptors that take no item are written as they are met;
// at the format's end with items left, the line ends and the format starts
// again from its reuse point; once the items run out, the statement goes on
// through the descriptors that take no item up to the next data descriptor
// or the end of the format.
class FixedWriter {
 public:
  FixedWriter(Unit& unit, const Format& format);
  FixedWriter(const FixedWriter&) = delete;
  FixedWriter& operator=(const FixedWriter&) = delete;

  FixedWriter& operator<<(std::int32_t value);
  FixedWriter& operator<<(float value);
  FixedWriter& operator<<(std::string_view text);

  // Ends the statement: ends its last line.
  void finish();

 private:
  const Descriptor& next_data_descriptor(Descriptor::Kind kind) {
    if (at_ == count_) start_again();
    const Descriptor& d = descriptors_[at_];
    if (d.kind != kind) mismatch();
    ++at_;
    return d;
  }
  // After an item: the descriptors up to the next one that takes an item.
  void after_item() {
    if (at_ < count_ && !descriptors_[at_].takes_item()) run_to_data_descriptor();
  }
  void run_to_data_descriptor();
  void start_again();
  [[noreturn]] void mismatch() const;
  // Room for a field of `width` columns after the columns passed over, all
  // of them blank.
  char* field(const Descriptor& d, std::size_t width);

  Unit& unit_;
  const Format& format_;
  const Descriptor* descriptors_;
  std::size_t count_;
  std::size_t at_ = 0;
  std::size_t pending_blanks_ = 0;  // columns passed over by nX, not yet written
};

template <class... Items>
void write_fixed(Unit& unit, const Format& format, const Items&... items) {
  FixedWriter writer(unit, format);
  ((writer << items), ...);
  writer.finish();
}

}  // namespace palbrex::textio
