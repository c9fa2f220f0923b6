/*
 * Keeps held time steps in memory until one does not fit its layout or the budget, then as text in
 * a scratch unit that release_before reads back in order.
 */
#include "control/held_window.hpp"

#include "surfdat/record_fit.hpp"
#include "surfdat/records.hpp"
#include "textio/files.hpp"

namespace palbrex::control {

void HeldWindow::hold(const surfdat::SurfRecord& step, std::int64_t seq) {
  // Only an empty window returns to memory, so its steps are never split between the two stores.
  if (count_ == 0) {
    first_seq_ = seq;
    in_text_ = false;
  }
  ++count_;
  if (!in_text_) {
    bool room = (memory_.size() + 1) * sizeof(surfdat::SurfRecord) <= memory_budget;
    if (room && surfdat::fits_layout(subhourly_ ? 1 : 0, n_stations_, step)) {
      memory_.push_back(step);
      return;
    }
    // From here on the window is text, the steps kept so far first.
    in_text_ = true;
    for (std::size_t i = 0; i < memory_.size(); ++i) write_text(memory_[i]);
    memory_.clear();
  }
  write_text(step);
}

void HeldWindow::write_text(const surfdat::SurfRecord& step) {
  if (!scratch_) scratch_ = textio::open_scratch();
  surfdat::wrs(subhourly_ ? 1 : 0, n_stations_, *scratch_, step);
}

void HeldWindow::read_next() {
  std::int32_t end_of_file = 0;
  surfdat::rds(subhourly_ ? 1 : 0, n_stations_, *scratch_, step_, end_of_file);
  // The count says a step is there, so an end of file is a failure.
  if (end_of_file != 0) scratch_->fail_end_of_file(textio::Message::end_of_file_held_step);
}

}  // namespace palbrex::control
