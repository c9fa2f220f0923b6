#include "control/waiting_rows.hpp"

#include "textio/files.hpp"
#include "textio/messages.hpp"

namespace palbrex::control {

void WaitingRows::add(Held& held, std::string_view rows) {
  if (held.spilled.empty() && in_memory_ + rows.size() <= memory_budget) {
    held.text.append(rows);
    in_memory_ += rows.size();
    return;
  }
  if (!spill_) spill_ = textio::open_scratch();
  // Rows that follow the stretch's last spilled ones directly extend them.
  if (!held.spilled.empty() && held.spilled.back().offset + held.spilled.back().bytes == spill_end_) {
    held.spilled.back().bytes += static_cast<std::int64_t>(rows.size());
  } else {
    held.spilled.push_back({spill_end_, static_cast<std::int64_t>(rows.size())});
  }
  spill_->put(rows);
  spill_end_ += static_cast<std::int64_t>(rows.size());
  spilled_ += static_cast<std::int64_t>(rows.size());
}

void WaitingRows::put(Held& held, ChangeLog& log) {
  if (!held.text.empty()) log.put(held.text);
  in_memory_ -= held.text.size();
  std::string().swap(held.text);
  if (held.spilled.empty()) return;
  for (const Held::Span& span : held.spilled) {
    spill_->position(span.offset);
    // Rows are lines ending in LF.
    for (std::int64_t left = span.bytes; left > 0;) {
      std::string_view row;
      if (!spill_->read_line(row)) spill_->fail_end_of_file(textio::Message::end_of_file_logged_rows);
      log.put(row);
      log.put("\n");
      left -= static_cast<std::int64_t>(row.size()) + 1;
    }
    spilled_ -= span.bytes;
  }
  held.spilled.clear();
  // With no row left in it, the scratch file is written again from its start.
  if (spilled_ == 0) spill_end_ = 0;
  spill_->position(spill_end_);
}

}  // namespace palbrex::control
