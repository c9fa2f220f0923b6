#include "control/written_store.hpp"

#include <algorithm>

#include "textio/files.hpp"

namespace palbrex::control {

WrittenStore::WrittenStore(std::size_t step_bytes, bool with_read_text, std::size_t memory_budget)
    : step_bytes_(step_bytes),
      with_read_text_(with_read_text),
      entry_bytes_(with_read_text ? 2 * step_bytes : step_bytes),
      text_(memory_budget, textio::open_scratch, textio::Message::end_of_file_listed_step) {}

void WrittenStore::keep(std::int64_t seq, const Texts& texts) {
  if (count_ == 0) first_ = seq;
  ++count_;
  text_.append(texts.written);
  if (with_read_text_) text_.append(texts.read);
}

void WrittenStore::drop_before(std::int64_t seq) {
  if (count_ == 0 || seq <= first_) return;
  std::int64_t dropped = std::min(seq - first_, count_);
  text_.drop_before(text_.begin() + dropped * static_cast<std::int64_t>(entry_bytes_));
  first_ += dropped;
  count_ -= dropped;
}

WrittenStore::Texts WrittenStore::step(std::int64_t seq) {
  std::string_view entry =
      text_.read(text_.begin() + (seq - first_) * static_cast<std::int64_t>(entry_bytes_), entry_bytes_);
  return {entry.substr(0, step_bytes_), with_read_text_ ? entry.substr(step_bytes_) : std::string_view{}};
}

}  // namespace palbrex::control
