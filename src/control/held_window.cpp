#include "control/held_window.hpp"

#include "surfdat/records.hpp"
#include "textio/files.hpp"

namespace palbrex::control {

void HeldWindow::hold(const surfdat::SurfRecord& step, std::int64_t seq) {
  if (!scratch_) scratch_ = textio::open_scratch();
  if (count_ == 0) first_seq_ = seq;
  surfdat::wrs(subhourly_ ? 1 : 0, n_stations_, *scratch_, step);
  ++count_;
}

void HeldWindow::start_reading() { scratch_->rewind(); }

void HeldWindow::read_next() {
  std::int32_t end_of_file = 0;
  surfdat::rds(subhourly_ ? 1 : 0, n_stations_, *scratch_, step_, end_of_file);
  if (end_of_file != 0) scratch_->fail_end_of_file("reading back a held time step");
}

// Written again from its start: what is kept, then what comes.
void HeldWindow::start_writing() {
  scratch_->rewind();
  count_ = 0;
}

}  // namespace palbrex::control
