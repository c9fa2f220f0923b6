#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The lines of time steps already written to the output, numbered, kept
// while a stretch that still waits to be listed covers them. Up to a few MB
// they stay in memory; beyond that in one scratch file (unit 101), which
// is reused from its start whenever the store empties, so memory stays flat
// whatever the stretches.
class WrittenStore {
 public:
  WrittenStore(bool subhourly, std::int32_t n_stations);

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::int64_t first() const { return first_; }

  // The time step numbered `seq` (one more than the last one kept): its
  // lines as written, or, when those are not at hand, the step itself.
  void keep(std::int64_t seq, std::string_view lines, const surfdat::SurfRecord& step);
  // Forgets the time steps numbered below `seq`.
  void drop_before(std::int64_t seq);
  // Puts the lines of time steps `from` to `to` into `list`.
  void put(std::int64_t from, std::int64_t to, textio::Unit& list);
  // Closes the scratch file, if one was made: a failure ends the run.
  void close() {
    if (spill_) spill_->close();
  }

 private:
  static constexpr std::size_t memory_budget = std::size_t{2} << 20;

  struct Kept {
    std::string lines;
    std::unique_ptr<surfdat::SurfRecord> step;  // when the lines were not at hand
  };

  void spill();
  void put_kept(const Kept& kept, textio::Unit& file) const;

  bool subhourly_;
  std::int32_t n_stations_;
  std::size_t step_bytes_;  // every time step takes the same lines
  std::int64_t first_ = 0;  // the number of the first step kept
  std::int64_t count_ = 0;
  std::deque<Kept> memory_;
  std::unique_ptr<textio::Unit> spill_;
  bool spilled_ = false;
  std::int64_t spill_first_ = 0;  // where the first step kept begins in the spill file
};

}  // namespace palbrex::control
