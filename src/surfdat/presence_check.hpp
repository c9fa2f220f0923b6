#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

// Whether each of a few values of one station is there in a time step,
// asked at every time step for the many series of a network. A line held
// as read is seen by the first four columns of the values' fields alone:
// the written layout writes the missing value as "9999" or "9999.000",
// and a field that does not begin with "9999" holds some other value. Only
// a field that does (9999.000, or a present 9999.500) is asked as
// SurfRecord::missing asks, and so is a line not held or set since.
class PresenceCheck {
 public:
  explicit PresenceCheck(std::size_t station) : station_(station) {}

  // One more value to test; one given before is tested once.
  void add(StationValue value) {
    if (std::find(values_.begin(), values_.begin() + count_, value) != values_.begin() + count_) return;
    values_[count_] = value;
    offsets_[count_] = columns_of(value).offset;
    ++count_;
  }

  [[nodiscard]] bool all_present(const SurfRecord& step) const {
    if (step.holds(station_) && step.changed(station_) == 0 && !any_begins_as_missing(step.held_line(station_))) {
      return true;
    }
    return std::none_of(values_.begin(), values_.begin() + count_,
                        [&](StationValue value) { return step.missing(value, station_); });
  }

 private:
  // Every field looked at, without a branch for each.
  [[nodiscard]] bool any_begins_as_missing(std::string_view line) const {
    constexpr std::uint32_t digits = [] {
      std::uint32_t nines = 0;
      for (int i = 0; i < 4; ++i) nines = nines << 8 | '9';
      return nines;  // the same four bytes in any byte order
    }();
    bool found = false;
    for (std::size_t i = 0; i < count_; ++i) {
      std::uint32_t head;
      std::memcpy(&head, line.data() + offsets_[i], sizeof head);
      found |= head == digits;
    }
    return found;
  }

  std::size_t station_;
  std::array<StationValue, station_value_count> values_{};
  std::array<std::size_t, station_value_count> offsets_{};
  std::size_t count_ = 0;
};

}  // namespace palbrex::surfdat
