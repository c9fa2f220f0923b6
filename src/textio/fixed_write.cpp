#include "textio/fixed_write.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "textio/number_text.hpp"

namespace palbrex::textio {

FixedWriter::FixedWriter(Unit& unit, const Format& format) : unit_(unit), format_(format) {
  run_to_data_descriptor();
}

void FixedWriter::run_to_data_descriptor() {
  auto descriptors = format_.descriptors();
  for (; at_ < descriptors.size() && !descriptors[at_].takes_item(); ++at_) {
    const Descriptor& d = descriptors[at_];
    switch (d.kind) {
      case Descriptor::Kind::skip:
        pending_blanks_ += static_cast<std::size_t>(d.width);
        break;
      case Descriptor::Kind::new_line:
        pending_blanks_ = 0;
        unit_.end_line();
        break;
      case Descriptor::Kind::literal:
        unit_.put_blanks(pending_blanks_);
        pending_blanks_ = 0;
        unit_.put(d.literal);
        break;
      default:
        break;
    }
  }
}

const Descriptor& FixedWriter::next_data_descriptor(Descriptor::Kind kind) {
  auto descriptors = format_.descriptors();
  if (at_ == descriptors.size()) {
    if (!format_.takes_items()) throw std::logic_error("format " + format_.text() + " takes no items");
    pending_blanks_ = 0;
    unit_.end_line();
    at_ = format_.reuse_from();
    run_to_data_descriptor();
  }
  const Descriptor& d = descriptors[at_];
  if (d.kind != kind) throw std::logic_error("item does not match its descriptor in " + format_.text());
  ++at_;
  return d;
}

char* FixedWriter::field(int width) {
  unit_.put_blanks(pending_blanks_);
  pending_blanks_ = 0;
  return unit_.claim(static_cast<std::size_t>(width));
}

FixedWriter& FixedWriter::operator<<(std::int32_t value) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::integer);
  format_integer(field(d.width), d.width, value);
  run_to_data_descriptor();
  return *this;
}

FixedWriter& FixedWriter::operator<<(float value) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::real);
  format_fixed(field(d.width), d.width, d.decimals, value);
  run_to_data_descriptor();
  return *this;
}

FixedWriter& FixedWriter::operator<<(std::string_view text) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::text);
  if (d.width == 0) {
    unit_.put_blanks(pending_blanks_);
    pending_blanks_ = 0;
    unit_.put(text);
  } else {
    // Aw: a longer text is cut to its first w characters, a shorter one is
    // right-justified.
    char* out = field(d.width);
    auto width = static_cast<std::size_t>(d.width);
    std::size_t shown = std::min(width, text.size());
    std::memset(out, ' ', width - shown);
    std::memcpy(out + (width - shown), text.data(), shown);
  }
  run_to_data_descriptor();
  return *this;
}

void FixedWriter::finish() {
  unit_.end_line();
  unit_.end_statement();
}

}  // namespace palbrex::textio
