#include "textio/fixed_write.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "textio/number_text.hpp"

namespace palbrex::textio {

FixedWriter::FixedWriter(Unit& unit, const Format& format)
    : unit_(unit), format_(format), descriptors_(format.descriptors().data()), count_(format.descriptors().size()) {
  run_to_data_descriptor();
}

void FixedWriter::run_to_data_descriptor() {
  for (; at_ < count_ && !descriptors_[at_].takes_item(); ++at_) {
    const Descriptor& d = descriptors_[at_];
    switch (d.kind) {
      case Descriptor::Kind::skip:
        pending_blanks_ += static_cast<std::size_t>(d.width);
        break;
      case Descriptor::Kind::new_line:
        pending_blanks_ = 0;
        unit_.end_line();
        break;
      case Descriptor::Kind::literal:
        unit_.put_blanks(pending_blanks_ + static_cast<std::size_t>(d.skip_before));
        pending_blanks_ = 0;
        unit_.put(d.literal);
        break;
      default:
        break;
    }
  }
}

void FixedWriter::start_again() {
  if (!format_.takes_items()) throw std::logic_error("format " + format_.text() + " takes no items");
  pending_blanks_ = 0;
  unit_.end_line();
  at_ = format_.reuse_from();
  run_to_data_descriptor();
}

void FixedWriter::mismatch() const {
  throw std::logic_error("item does not match its descriptor in " + format_.text());
}

char* FixedWriter::field(const Descriptor& d, std::size_t width) {
  std::size_t blanks = pending_blanks_ + static_cast<std::size_t>(d.skip_before);
  pending_blanks_ = 0;
  std::size_t length = blanks + width;
  char* at = unit_.claim(length);
  if (length <= Unit::claim_slack) {
    // One store of constant width blanks the field and the columns before it.
    static constexpr char blank_run[Unit::claim_slack + 1] = "                                ";
    std::memcpy(at, blank_run, Unit::claim_slack);
  } else {
    std::memset(at, ' ', length);
  }
  return at + blanks;
}

FixedWriter& FixedWriter::operator<<(std::int32_t value) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::integer);
  format_integer(field(d, static_cast<std::size_t>(d.width)), d.width, value, Field::blank);
  after_item();
  return *this;
}

FixedWriter& FixedWriter::operator<<(float value) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::real);
  format_fixed(field(d, static_cast<std::size_t>(d.width)), d.width, d.decimals, value, Field::blank);
  after_item();
  return *this;
}

FixedWriter& FixedWriter::operator<<(std::string_view text) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::text);
  if (d.width == 0) {
    char* out = field(d, text.size());
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
  } else {
    // Aw: a longer text is cut to its first w characters, a shorter one is
    // right-justified in the blank field.
    auto width = static_cast<std::size_t>(d.width);
    char* out = field(d, width);
    std::size_t shown = std::min(width, text.size());
    std::memcpy(out + (width - shown), text.data(), shown);
  }
  after_item();
  return *this;
}

void FixedWriter::finish() {
  unit_.end_line();
  unit_.end_statement();
}

}  // namespace palbrex::textio
