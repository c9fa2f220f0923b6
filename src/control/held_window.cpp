#include "control/held_window.hpp"

#include "surfdat/record_fit.hpp"
#include "surfdat/time_step_write.hpp"
#include "textio/files.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

HeldWindow::HeldWindow(const surfdat::StepLayout& layout, std::size_t memory_budget)
    : layout_(layout),
      step_bytes_(surfdat::time_step_width(layout)),
      text_(memory_budget, textio::open_scratch, textio::Message::end_of_file_held_step) {}

void HeldWindow::hold(const surfdat::SurfRecord& step, std::int64_t seq) {
  if (count_ == 0) first_seq_ = seq;
  ++count_;
  read_as_any_file_ = read_as_any_file_ || !surfdat::fits_layout(layout_, step);
  if (surfdat::format_time_step(text_.append(step_bytes_), layout_, step)) return;
  // A value too wide for its field: written to the scratch file by the
  // general rules, which end the run there, as a field of asterisks could
  // not be read back.
  surfdat::wrs(layout_, text_.scratch(), step);
}

void HeldWindow::read_general(textio::Unit& file) {
  std::int32_t end_of_file = 0;
  surfdat::rds(layout_, file, step_, end_of_file);
  if (end_of_file != 0) file.fail_end_of_file(textio::Message::end_of_file_held_step);
}

}  // namespace palbrex::control
