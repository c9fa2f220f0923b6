#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "control/step_ring.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/time_step_layout.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The time steps held back from the output while a gap that may yet be
// filled is open, in input order.
//
// A held time step passes through its text, as the record layout writes it
// and reads it back. While every value of every held time step fits its
// field and they take no more than a few MB, the steps are kept as they are
// instead, which gives the same values again; otherwise their text goes to
// one scratch file for the run (unit 101), made when first needed and
// emptied for reuse whenever every held time step has gone.
class HeldWindow {
 public:
  HeldWindow(bool subhourly, std::int32_t n_stations)
      : subhourly_(subhourly),
        n_stations_(n_stations),
        memory_(memory_budget / sizeof(surfdat::SurfRecord)),
        step_bytes_(surfdat::time_step_width(subhourly, n_stations)) {}

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::int64_t size() const { return count_; }

  // Closes the scratch file, if one was made: a failure ends the run.
  void close() {
    if (scratch_) scratch_->close();
  }

  // Holds the time step numbered `seq` (one more than the last one held).
  void hold(const surfdat::SurfRecord& step, std::int64_t seq);

  // Each held time step numbered below `keep_from` goes, in order, to
  // release(step, seq); the others stay held.
  template <class Release>
  void release_before(std::int64_t keep_from, Release&& release) {
    if (count_ == 0 || first_seq_ >= keep_from) return;
    if (!in_text_) {
      while (!memory_.empty() && first_seq_ < keep_from) {
        release(memory_.front(), first_seq_);
        memory_.pop_front();
        ++first_seq_;
        --count_;
      }
      return;
    }
    // Every held time step takes the same bytes of text: those released are
    // read from the first on, the others stay where they are.
    scratch_->read_from(first_offset_);
    while (count_ > 0 && first_seq_ < keep_from) {
      read_next();
      release(step_, first_seq_);
      ++first_seq_;
      --count_;
      first_offset_ += static_cast<std::int64_t>(step_bytes_);
    }
    // Written on after the last one held, or again from the start.
    if (count_ == 0) first_offset_ = 0;
    scratch_->position(first_offset_ + count_ * static_cast<std::int64_t>(step_bytes_));
  }

 private:
  // Few enough time steps kept as they are that memory stays flat.
  static constexpr std::size_t memory_budget = std::size_t{2} << 20;

  void write_text(const surfdat::SurfRecord& step);
  void read_next();

  bool subhourly_;
  std::int32_t n_stations_;
  std::int64_t first_seq_ = 0;
  std::int64_t count_ = 0;
  bool in_text_ = false;
  StepRing memory_;
  std::unique_ptr<textio::Unit> scratch_;
  std::size_t step_bytes_;         // of a time step's text
  std::int64_t first_offset_ = 0;  // where the first held step's text begins
  surfdat::SurfRecord step_;
};

}  // namespace palbrex::control
