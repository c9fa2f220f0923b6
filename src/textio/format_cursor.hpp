#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textio/format.hpp"

namespace palbrex::textio {

// What a statement does for the descriptors that take no item.
class FormatControl {
 public:
  // "/", or the end of the format when it starts again for more items.
  virtual void new_line() = 0;
  // nX not folded into a descriptor after it.
  virtual void skip(int columns) = 0;
  // 'text', after the columns passed over before it.
  virtual void literal(int skip_before, std::string_view text) = 0;

 protected:
  ~FormatControl() = default;
};

// The walk over a format, for input and output alike: it yields the data
// descriptors in turn and has the statement do the others as they are met.
// At the end of the format with items left, the line ends and the format
// starts again from its reuse point.
class FormatCursor {
 public:
  explicit FormatCursor(const Format& format)
      : format_(format), descriptors_(format.descriptors().data()), count_(format.descriptors().size()) {}

  // The next data descriptor, which must be of `kind`.
  const Descriptor& next_item(Descriptor::Kind kind, FormatControl& control) {
    if (at_ == count_ || !descriptors_[at_].takes_item()) [[unlikely]] {
      to_next_item(control);
    }
    const Descriptor& d = descriptors_[at_];
    if (d.kind != kind) [[unlikely]] {
      mismatch();
    }
    ++at_;
    return d;
  }

  // After the last item: the descriptors that take no item, up to the next
  // one that does or the end of the format.
  void finish(FormatControl& control) { run_controls(control); }

  [[nodiscard]] const Format& format() const { return format_; }

 private:
  void run_controls(FormatControl& control);
  void to_next_item(FormatControl& control);
  [[noreturn]] void mismatch() const;

  const Format& format_;
  const Descriptor* descriptors_;
  std::size_t count_;
  std::size_t at_ = 0;
};

// The field a descriptor stands for, as a diagnostic shows it: "I4", "F8.3".
std::string field_name(const Descriptor& d);

}  // namespace palbrex::textio
