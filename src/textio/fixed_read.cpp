#include "textio/fixed_read.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "textio/run_end.hpp"

namespace palbrex::textio {

FixedReader::FixedReader(Unit& unit, const Format& format) : unit_(unit), format_(format) {
  next_line();
  run_to_data_descriptor();
}

void FixedReader::next_line() {
  if (!unit_.read_line(line_)) unit_.fail_end_of_file();
  column_ = 0;
}

void FixedReader::run_to_data_descriptor() {
  auto descriptors = format_.descriptors();
  for (; at_ < descriptors.size() && !descriptors[at_].takes_item(); ++at_) {
    const Descriptor& d = descriptors[at_];
    if (d.kind == Descriptor::Kind::skip) {
      column_ += static_cast<std::size_t>(d.width);
    } else if (d.kind == Descriptor::Kind::new_line) {
      // Columns passed over just before a "/" lead nowhere.
      next_line();
    } else {
      throw std::logic_error("format " + format_.text() + " holds text and cannot be read");
    }
  }
}

const Descriptor& FixedReader::next_data_descriptor(Descriptor::Kind kind) {
  auto descriptors = format_.descriptors();
  if (at_ == descriptors.size()) {
    if (!format_.takes_items()) throw std::logic_error("format " + format_.text() + " takes no items");
    next_line();
    at_ = format_.reuse_from();
    run_to_data_descriptor();
  }
  const Descriptor& d = descriptors[at_];
  if (d.kind != kind) throw std::logic_error("item does not match its descriptor in " + format_.text());
  ++at_;
  column_ += static_cast<std::size_t>(d.skip_before);
  return d;
}

std::string_view FixedReader::take(std::size_t width) {
  std::size_t begin = std::min(column_, line_.size());
  std::size_t available = std::min(width, line_.size() - begin);
  column_ += width;
  if (available == width) return line_.substr(begin, width);
  padded_.assign(line_.substr(begin, available));
  padded_.append(width - available, ' ');
  return padded_;
}

FixedReader& FixedReader::operator>>(std::span<char> text) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::text);
  std::size_t width = d.width == 0 ? text.size() : static_cast<std::size_t>(d.width);
  std::string_view field = take(width);
  if (width >= text.size()) {
    std::memcpy(text.data(), field.data() + (width - text.size()), text.size());
  } else {
    std::memcpy(text.data(), field.data(), width);
    std::memset(text.data() + width, ' ', text.size() - width);
  }
  run_to_data_descriptor();
  return *this;
}

FixedReader& FixedReader::operator>>(std::int32_t& value) {
  const Descriptor& d = next_data_descriptor(Descriptor::Kind::integer);
  auto width = static_cast<std::size_t>(d.width);
  std::size_t field_column = column_ + 1;
  std::string_view field = take(width);
  std::int64_t magnitude = 0;
  bool negative = false;
  bool signed_yet = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !signed_yet && magnitude == 0) {
      negative = c == '-';
      signed_yet = true;
      continue;
    }
    if (c < '0' || c > '9') {
      RunEnd end(exit_conversion,
                 unit_.describe("invalid character '" + printable(std::string_view(&c, 1)) + "' in an integer field"));
      end.add_location("at line " + std::to_string(unit_.line_number()) + ", column " +
                       std::to_string(field_column + i));
      throw end;
    }
    signed_yet = true;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > std::int64_t{2147483648} || (!negative && magnitude > std::int64_t{2147483647})) {
      unit_.fail(exit_bad_value, "integer value out of the 32-bit range");
    }
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  run_to_data_descriptor();
  return *this;
}

}  // namespace palbrex::textio
