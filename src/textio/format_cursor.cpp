/*
 * Steps through a format's descriptors on behalf of a reader or writer. Those that take no item go
 * to its FormatControl as they are met, and to_next_item stops at one that takes an item, going
 * back to the reuse point when the format runs out.
 */
#include "textio/format_cursor.hpp"

#include <string>

#include "textio/run_end.hpp"

namespace palbrex::textio {

void FormatCursor::run_controls(FormatControl& control) {
  for (; at_ < count_ && !descriptors_[at_].takes_item(); ++at_) {
    const Descriptor& d = descriptors_[at_];
    if (d.kind == Descriptor::Kind::skip) {
      control.skip(d.width);
    } else if (d.kind == Descriptor::Kind::new_line) {
      // Columns passed over just before a "/" lead nowhere.
      control.new_line();
    } else {
      control.literal(d.skip_before, format_.literal(d));
    }
  }
}

void FormatCursor::to_next_item(FormatControl& control) {
  if (at_ < count_) {
    run_controls(control);
    if (at_ < count_) return;
  }
  // In such a format, starting again could never reach a descriptor for the item.
  if (!format_.takes_items()) format_fault("an item for a format that takes none", format_.text());
  control.new_line();
  at_ = format_.reuse_from();
  run_controls(control);
}

void FormatCursor::mismatch() const { format_fault("an item of another kind than its descriptor", format_.text()); }

// Gives the descriptor as a format spells it, such as I4, F8.3 or, for width 0, A.
std::string field_name(const Descriptor& d) {
  std::string name(1, d.kind == Descriptor::Kind::integer ? 'I' : d.kind == Descriptor::Kind::real ? 'F' : 'A');
  if (d.width > 0) name += std::to_string(d.width);
  if (d.kind == Descriptor::Kind::real) {
    name += '.';
    name += std::to_string(d.decimals);
  }
  return name;
}

}  // namespace palbrex::textio
