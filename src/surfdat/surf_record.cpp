#include "surfdat/surf_record.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace palbrex::surfdat {

SurfRecord::SurfRecord() {
  // Blank at first, so that the stale bytes of a line not held are never
  // undefined; every line end where wrs writes it, whichever lines are held.
  text_.fill(' ');
  for (std::size_t s = 0; s <= max_stations; ++s) {
    std::memcpy(text_.data() + stations_at - line_end_width + s * line_stride, "\r\n", line_end_width);
  }
}

StationObs SurfRecord::station(std::size_t s) const {
  StationObs obs;
  for_each_station_value([&](auto v) { obs.value(v) = value(v, s); });
  return obs;
}

void SurfRecord::set_station(std::size_t s, const StationObs& obs) {
  for_each_station_value([&](auto v) {
    if constexpr (is_real(v)) {
      reals_[slot_of(v)][s] = obs.real(v);
    } else {
      integers_[slot_of(v)][s] = obs.integer(v);
    }
  });
  const std::uint32_t bit = std::uint32_t{1} << s;
  held_stations_ &= ~bit;
  changed_stations_ &= ~bit;
  changed_[s] = 0;
}

void SurfRecord::hold_time_step(std::string_view text, const StepLayout& layout) {
  // Copied as it stands, line ends and all: only a whole time step will do.
  assert(text.size() == time_step_width(layout));
  const std::size_t width = time_line_width(layout.subhourly);
  hold_time_line(text.substr(0, width), layout.subhourly);
  // The text is in the record's own layout: one copy puts every line in place.
  std::memcpy(line_place(0), text.data() + width + line_end_width, text.size() - width - line_end_width);
  const std::uint32_t stations = stations_of(layout);
  held_stations_ |= stations;
  changed_stations_ &= ~stations;
  std::fill_n(changed_.begin(), station_count(layout), std::uint8_t{0});
}

void SurfRecord::release_held(std::size_t s) {
  if (holds(s)) set_station(s, station(s));
}

void SurfRecord::release_held_from(std::size_t s) {
  for (; s < max_stations; ++s) release_held(s);
}

void SurfRecord::keep_from(const SurfRecord& other, std::size_t s, bool with_time) {
  if (with_time) {
    time_width_ = 0;
    const TimeFields& t = other.time_;
    time_ = {t.beg_year, t.beg_jday, t.beg_hour, time_.beg_sec, t.end_year, t.end_jday, t.end_hour, time_.end_sec};
  }
  if (s >= max_stations) return;
  for (std::size_t k = 0; k < real_value_count; ++k) {
    std::copy(other.reals_[k].begin() + s, other.reals_[k].end(), reals_[k].begin() + s);
  }
  for (std::size_t k = 0; k < integer_value_count; ++k) {
    std::copy(other.integers_[k].begin() + s, other.integers_[k].end(), integers_[k].begin() + s);
  }
  std::copy(other.changed_.begin() + s, other.changed_.end(), changed_.begin() + s);
  std::memcpy(line_place(s), other.line_place(s), (max_stations - s) * line_stride);
  const std::uint32_t from_s = every_station & ~((std::uint32_t{1} << s) - 1);
  held_stations_ = (held_stations_ & ~from_s) | (other.held_stations_ & from_s);
  changed_stations_ = (changed_stations_ & ~from_s) | (other.changed_stations_ & from_s);
}

}  // namespace palbrex::surfdat
