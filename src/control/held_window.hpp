#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surfdat/surf_record.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The time steps held back from the output while a gap that may yet be
// filled is open, in input order. They pass through their text, written in
// the record layout and read back when released, in one scratch file for
// the run (unit 101), made at the first time step held and emptied for
// reuse whenever every held time step has gone.
class HeldWindow {
 public:
  HeldWindow(bool subhourly, std::int32_t n_stations) : subhourly_(subhourly), n_stations_(n_stations) {}

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::int64_t size() const { return count_; }

  // Holds the time step numbered `seq` (one more than the last one held).
  void hold(const surfdat::SurfRecord& step, std::int64_t seq);

  // Reads the held time steps back; each one numbered below `keep_from` goes
  // to release(step, seq) in order, the others stay held.
  template <class Release>
  void release_before(std::int64_t keep_from, Release&& release) {
    if (count_ == 0 || first_seq_ >= keep_from) return;
    start_reading();
    std::int64_t held = count_;
    kept_.clear();
    for (std::int64_t i = 0; i < held; ++i) {
      read_next();
      std::int64_t seq = first_seq_ + i;
      if (seq < keep_from) {
        release(step_, seq);
      } else {
        kept_.push_back(step_);
      }
    }
    start_writing();
    for (const surfdat::SurfRecord& step : kept_) hold(step, keep_from + count_);
  }

 private:
  void start_reading();
  void read_next();
  void start_writing();

  bool subhourly_;
  std::int32_t n_stations_;
  std::unique_ptr<textio::Unit> scratch_;
  std::int64_t first_seq_ = 0;
  std::int64_t count_ = 0;
  surfdat::SurfRecord step_;
  std::vector<surfdat::SurfRecord> kept_;
};

}  // namespace palbrex::control
