#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "surfdat/time_step_layout.hpp"
#include "textio/spill_queue.hpp"

namespace palbrex::control {

// Of time steps already written to the output, the lines that stretches
// still waiting to be listed need: each time step's time line and the
// lines of the stations whose stretches cover it, as written and, for a
// change log, as their values were read. Each time step kept is one entry,
// found by its position; an entry holds its stations' lines alone, so a
// stretch that waits long behind another keeps little of the time steps
// after it. In memory up to a few MB, beyond that in a scratch file (unit
// 101; see textio::SpillQueue), so memory stays flat whatever the stretches.
class WrittenStore {
 public:
  static constexpr std::size_t default_memory_budget = std::size_t{2} << 20;

  // One time step's text, whole.
  struct Texts {
    std::string_view written;
    std::string_view read;  // empty when not kept
  };
  // Of an entry, the time line and one station's lines, each with its line
  // end but the line as read; and where the next entry starts.
  struct Lines {
    std::string_view time_line;
    std::string_view written;
    std::string_view read;  // empty when not kept
    std::int64_t next;
  };

  WrittenStore(bool subhourly, bool with_read_text, std::size_t memory_budget = default_memory_budget);

  // Keeps the time line and the lines of the stations `stations` holds
  // (bits of surfdat::station_bit) of a time step; its position.
  std::int64_t keep(const Texts& texts, std::uint32_t stations);
  // The lines of the station at 0-based position `s` in the entry at
  // `position`, which holds it; valid until the next call.
  Lines lines(std::int64_t position, std::size_t s);
  // Where the next entry kept will start.
  [[nodiscard]] std::int64_t end() const { return text_.end(); }
  // Forgets the entries before `position`.
  void drop_before(std::int64_t position) { text_.drop_before(position); }
  // Closes the scratch file, if one was made: a failure ends the run.
  void close() { text_.close(); }

 private:
  [[nodiscard]] std::size_t entry_bytes(std::uint32_t stations) const;

  bool subhourly_;
  bool with_read_text_;
  textio::SpillQueue text_;
};

}  // namespace palbrex::control
