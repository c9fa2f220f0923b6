#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "surfdat/surf_record.hpp"

namespace palbrex::control {

// Time steps in the order they came, first in first out, in slots that are
// reused: holding a time step copies it into place.
class StepRing {
 public:
  // Room for `most` time steps is set aside at once, so the ring never moves
  // what it holds to grow; memory is touched only as slots are first used.
  explicit StepRing(std::size_t most) { slots_.reserve(most); }

  [[nodiscard]] bool empty() const { return used_ == 0; }
  [[nodiscard]] std::size_t size() const { return used_; }

  void push_back(const surfdat::SurfRecord& step) {
    if (used_ == slots_.size()) {
      // Every slot in use: the oldest first again, then one slot more.
      std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end());
      head_ = 0;
      slots_.push_back(step);
    } else {
      slots_[(head_ + used_) % slots_.size()] = step;
    }
    ++used_;
  }

  [[nodiscard]] const surfdat::SurfRecord& front() const { return slots_[head_]; }

  void pop_front() {
    head_ = (head_ + 1) % slots_.size();
    --used_;
  }

  // The i-th time step from the oldest.
  [[nodiscard]] const surfdat::SurfRecord& operator[](std::size_t i) const {
    return slots_[(head_ + i) % slots_.size()];
  }

  void clear() {
    head_ = 0;
    used_ = 0;
  }

 private:
  std::vector<surfdat::SurfRecord> slots_;
  std::size_t head_ = 0;
  std::size_t used_ = 0;
};

}  // namespace palbrex::control
