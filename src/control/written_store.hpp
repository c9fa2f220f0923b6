#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/spill_queue.hpp"

namespace palbrex::control {

// The text of time steps already written to the output, numbered, kept
// while a stretch that still waits to be listed covers them: each as
// written and, for a change log, as its values were read. In memory up to
// a few MB, beyond that in a scratch file (unit 101; see
// textio::SpillQueue), so memory stays flat whatever the stretches.
class WrittenStore {
 public:
  static constexpr std::size_t default_memory_budget = std::size_t{2} << 20;

  // One time step's text.
  struct Texts {
    std::string_view written;
    std::string_view read;  // empty when not kept
  };

  WrittenStore(std::size_t step_bytes, bool with_read_text, std::size_t memory_budget = default_memory_budget);

  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::int64_t first() const { return first_; }

  // The time step numbered `seq` (one more than the last one kept).
  void keep(std::int64_t seq, const Texts& texts);
  // Forgets the time steps numbered below `seq`.
  void drop_before(std::int64_t seq);
  // The text of the time step numbered `seq`, kept; valid until the next call.
  Texts step(std::int64_t seq);
  // Closes the scratch file, if one was made: a failure ends the run.
  void close() { text_.close(); }

 private:
  std::size_t step_bytes_;
  bool with_read_text_;
  std::size_t entry_bytes_;
  textio::SpillQueue text_;
  std::int64_t first_ = 0;  // the number of the first step kept
  std::int64_t count_ = 0;
};

}  // namespace palbrex::control
