#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

StationObs SurfRecord::station(std::size_t s) const {
  StationObs obs;
  for_each_station_value([&](auto v) {
    if constexpr (field_of(v).kind == ValueKind::real) {
      obs.real(v) = real(v, s);
    } else {
      obs.integer(v) = integer(v, s);
    }
  });
  return obs;
}

void SurfRecord::set_station(std::size_t s, const StationObs& obs) {
  for_each_station_value([&](auto v) {
    if constexpr (field_of(v).kind == ValueKind::real) {
      reals_[slot_of(v)][s] = obs.real(v);
    } else {
      integers_[slot_of(v)][s] = obs.integer(v);
    }
  });
  held_stations_ &= ~(std::uint32_t{1} << s);
  changed_[s] = 0;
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
  for (; s < max_stations; ++s) {
    const std::uint32_t bit = std::uint32_t{1} << s;
    for (std::size_t k = 0; k < real_value_count; ++k) reals_[k][s] = other.reals_[k][s];
    for (std::size_t k = 0; k < integer_value_count; ++k) integers_[k][s] = other.integers_[k][s];
    text_[s] = other.text_[s];
    changed_[s] = other.changed_[s];
    held_stations_ = (held_stations_ & ~bit) | (other.held_stations_ & bit);
  }
}

}  // namespace palbrex::surfdat
