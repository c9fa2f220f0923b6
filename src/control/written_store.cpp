/*
 * Time steps collect in memory until their estimated size passes the budget; then they all move to
 * a scratch file, and later ones are appended there. Either way a step is found by its distance
 * from first_, so numbers must arrive without holes. In the file that distance is multiplied by
 * step_bytes_, which needs every step to have the same width. Between calls the file stays
 * positioned after the last kept step, ready for the next append.
 */
#include "control/written_store.hpp"

#include <algorithm>

#include "surfdat/records.hpp"
#include "surfdat/time_step_layout.hpp"
#include "textio/files.hpp"

namespace palbrex::control {

WrittenStore::WrittenStore(bool subhourly, std::int32_t n_stations)
    : subhourly_(subhourly), n_stations_(n_stations), step_bytes_(surfdat::time_step_width(subhourly, n_stations)) {}

void WrittenStore::keep(std::int64_t seq, std::string_view lines, const surfdat::SurfRecord& step) {
  if (count_ == 0) first_ = seq;
  ++count_;
  // The count already includes the new step, which is not yet in memory_, so the spill happens
  // before the budget is passed.
  if (!spilled_ && static_cast<std::size_t>(count_) * (sizeof(Kept) + step_bytes_) > memory_budget) spill();
  if (spilled_) {
    if (lines.empty()) {
      surfdat::wrs(subhourly_ ? 1 : 0, n_stations_, *spill_, step);
    } else {
      spill_->put(lines);
    }
    return;
  }
  Kept& kept = memory_.emplace_back(Kept{std::string(lines), nullptr});
  if (lines.empty()) kept.step = std::make_unique<surfdat::SurfRecord>(step);
}

void WrittenStore::put_kept(const Kept& kept, textio::Unit& file) const {
  if (kept.step) {
    surfdat::wrs(subhourly_ ? 1 : 0, n_stations_, file, *kept.step);
  } else {
    file.put(kept.lines);
  }
}

void WrittenStore::spill() {
  if (!spill_) spill_ = textio::open_scratch();
  spill_->position(0);
  // Drops may have moved this start forward during an earlier spill.
  spill_first_ = 0;
  for (const Kept& kept : memory_) put_kept(kept, *spill_);
  memory_.clear();
  spilled_ = true;
}

void WrittenStore::drop_before(std::int64_t seq) {
  if (count_ == 0 || seq <= first_) return;
  // With steps 10 to 14 kept, seq 13 drops three and seq 20 drops all five.
  std::int64_t dropped = std::min(seq - first_, count_);
  if (spilled_) {
    // Dropped steps keep their bytes in the file; only the start moves.
    spill_first_ += static_cast<std::int64_t>(dropped) * static_cast<std::int64_t>(step_bytes_);
  } else {
    memory_.erase(memory_.begin(), memory_.begin() + dropped);
  }
  first_ += dropped;
  count_ -= dropped;
  if (count_ == 0 && spilled_) {
    spill_->position(0);
    spilled_ = false;
  }
}

// Both ends must be steps still kept, since neither is checked here.
void WrittenStore::put(std::int64_t from, std::int64_t to, textio::Unit& list) {
  if (!spilled_) {
    for (std::int64_t seq = from; seq <= to; ++seq) put_kept(memory_[static_cast<std::size_t>(seq - first_)], list);
    return;
  }
  std::int64_t end = spill_first_ + static_cast<std::int64_t>(count_) * static_cast<std::int64_t>(step_bytes_);
  spill_->position(spill_first_ + static_cast<std::int64_t>(from - first_) * static_cast<std::int64_t>(step_bytes_));
  // A step is one line plus one per station: two steps of three stations make 8 lines.
  std::int64_t lines = (to - from + 1) * (1 + n_stations_);
  for (std::int64_t i = 0; i < lines; ++i) {
    std::string_view line;
    if (!spill_->read_line(line)) spill_->fail_end_of_file(textio::Message::end_of_file_listed_step);
    list.put(line);
    list.end_line();
  }
  // Reading moved the position, and without this the next keep would write over kept steps.
  spill_->position(end);
}

}  // namespace palbrex::control
