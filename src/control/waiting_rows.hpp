#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/change_log.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// Change-log rows of stretches that must wait to be logged until the
// stretches before them are. Up to 1 MiB they stay in memory; beyond that
// they go to one scratch file (unit 101), emptied for reuse whenever no row
// waits, so memory stays flat whatever the stretches.
class WaitingRows {
 public:
  // The rows of one stretch, in the order they came.
  struct Held {
    std::string text;  // the first rows, in memory
    struct Span {
      std::int64_t offset;
      std::int64_t bytes;
    };
    std::vector<Span> spilled;  // the later ones, in the scratch file
  };

  void add(Held& held, std::string_view rows);
  // Puts the rows of `held` into `log` and forgets them.
  void put(Held& held, ChangeLog& log);
  // Closes the scratch file, if one was made: a failure ends the run.
  void close() {
    if (spill_) spill_->close();
  }

 private:
  static constexpr std::size_t memory_budget = std::size_t{1} << 20;

  std::size_t in_memory_ = 0;   // bytes of every Held's text
  std::int64_t spill_end_ = 0;  // where the next spilled rows go
  std::int64_t spilled_ = 0;    // bytes spilled and not yet put
  std::unique_ptr<textio::Unit> spill_;
};

}  // namespace palbrex::control
