#pragma once

#include <cstddef>
#include <cstdint>

#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/time_step_layout.hpp"
#include "surfdat/time_step_read.hpp"
#include "textio/spill_queue.hpp"

namespace palbrex::control {

// The time steps held back from the output while a gap that may yet be
// filled is open, in input order.
//
// A held time step passes through its text, as the record layout writes it
// and reads it back: in memory up to a few MB, beyond that in a scratch
// file (unit 101; see textio::SpillQueue). The text of values that fit the
// layout reads back as the values it was made of, so it is taken back as
// it stands; once a time step that does not fit is held, every held step
// is read back by the general rules, as from any file, until none is held.
class HeldWindow {
 public:
  static constexpr std::size_t default_memory_budget = std::size_t{2} << 20;

  explicit HeldWindow(const surfdat::StepLayout& layout, std::size_t memory_budget = default_memory_budget);

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::int64_t size() const { return count_; }

  // Closes the scratch file, if one was made: a failure ends the run.
  void close() { text_.close(); }

  // Holds the time step numbered `seq` (one more than the last one held).
  void hold(const surfdat::SurfRecord& step, std::int64_t seq);

  // Each held time step numbered below `keep_from` goes, in order, to
  // release(step, seq); the others stay held.
  template <class Release>
  void release_before(std::int64_t keep_from, Release&& release) {
    if (count_ == 0 || first_seq_ >= keep_from) return;
    textio::Unit* file = read_as_any_file_ ? &text_.file_from(text_.begin()) : nullptr;
    while (count_ > 0 && first_seq_ < keep_from) {
      if (file != nullptr) {
        read_general(*file);
      } else {
        surfdat::read_formatted_time_step(text_.read(text_.begin(), step_bytes_), layout_, step_);
      }
      text_.drop_before(text_.begin() + static_cast<std::int64_t>(step_bytes_));
      release(step_, first_seq_);
      ++first_seq_;
      --count_;
    }
    if (count_ == 0) read_as_any_file_ = false;
  }

 private:
  void read_general(textio::Unit& file);

  surfdat::StepLayout layout_;
  std::size_t step_bytes_;  // of a time step's text
  textio::SpillQueue text_;
  std::int64_t first_seq_ = 0;
  std::int64_t count_ = 0;
  bool read_as_any_file_ = false;
  surfdat::SurfRecord step_;
};

}  // namespace palbrex::control
