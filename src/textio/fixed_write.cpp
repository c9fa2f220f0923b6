/*
 * Writes items into fixed columns of a unit's lines. Each << gets its descriptor from the cursor,
 * which first passes line ends, skips and literals to the callbacks here, then claims room with
 * field and edits the value into it. Skipped columns wait in pending_blanks_ until something is
 * written after them.
 */
#include "textio/fixed_write.hpp"

#include <charconv>
#include <cstring>

#include "textio/output_edits.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

void FixedWriter::new_line() {
  // Columns skipped at the end of a line are dropped, so nX leaves no trailing blanks.
  pending_blanks_ = 0;
  unit_.end_line();
}

void FixedWriter::literal(int skip_before, std::string_view text) {
  unit_.put_blanks(pending_blanks_ + static_cast<std::size_t>(skip_before));
  pending_blanks_ = 0;
  unit_.put(text);
}

// With 2 pending columns, skip_before 1 and width 8, this claims 11 columns and returns the
// address of the fourth.
char* FixedWriter::field(const Descriptor& d, std::size_t width) {
  std::size_t blanks = pending_blanks_ + static_cast<std::size_t>(d.skip_before);
  pending_blanks_ = 0;
  std::size_t length = blanks + width;
  char* at = unit_.claim(length);
  if (length <= Unit::claim_slack) {
    // One store of constant width blanks the field and the columns before it.
    static constexpr char blank_run[Unit::claim_slack + 1] = "                                ";
    // Copies claim_slack bytes even when length is smaller, so it relies on claim leaving that
    // much room to write.
    std::memcpy(at, blank_run, Unit::claim_slack);
  } else {
    std::memset(at, ' ', length);
  }
  return at + blanks;
}

void FixedWriter::too_wide(const Descriptor& d, std::string_view value) const {
  end_run(Message::value_too_wide, {value, field_name(d)}, unit_.label());
}

FixedWriter& FixedWriter::operator<<(std::int32_t value) {
  const Descriptor& d = cursor_.next_item(Descriptor::Kind::integer, *this);
  if (!edit_integer(field(d, static_cast<std::size_t>(d.width)), d.width, value, Field::blank)) [[unlikely]] {
    too_wide(d, std::to_string(value));
  }
  return *this;
}

FixedWriter& FixedWriter::operator<<(float value) {
  const Descriptor& d = cursor_.next_item(Descriptor::Kind::real, *this);
  if (!edit_real(field(d, static_cast<std::size_t>(d.width)), d.width, d.decimals, value, Field::blank)) [[unlikely]] {
    char shortest[32];
    auto result = std::to_chars(shortest, shortest + sizeof shortest, value);
    too_wide(d, std::string_view(shortest, static_cast<std::size_t>(result.ptr - shortest)));
  }
  return *this;
}

FixedWriter& FixedWriter::operator<<(std::string_view text) {
  const Descriptor& d = cursor_.next_item(Descriptor::Kind::text, *this);
  if (d.width == 0) {
    char* out = field(d, text.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
  } else {
    edit_text(field(d, static_cast<std::size_t>(d.width)), d.width, text);
  }
  return *this;
}

void FixedWriter::finish() {
  cursor_.finish(*this);
  unit_.end_line();
  unit_.end_statement();
}

}  // namespace palbrex::textio
