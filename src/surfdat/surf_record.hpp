#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "surfdat/station_fields.hpp"
#include "surfdat/time_step_layout.hpp"
#include "surfdat/written_fields.hpp"
#include "surfdat/written_time_line.hpp"

namespace palbrex::surfdat {

// Capacity of every per-station array.
inline constexpr int max_stations = 20;

// The bit of the station at 1-based position `stn_index` in a set of stations.
inline std::uint32_t station_bit(std::int32_t stn_index) { return std::uint32_t{1} << (stn_index - 1); }
inline constexpr std::uint32_t every_station = (std::uint32_t{1} << max_stations) - 1;

// The eight values of one station, each in its place by the table of
// station values.
struct StationObs {
  std::array<float, real_value_count> reals{};
  std::array<std::int32_t, integer_value_count> integers{};

  float& real(StationValue v) { return reals[slot_of(v)]; }
  [[nodiscard]] float real(StationValue v) const { return reals[slot_of(v)]; }
  std::int32_t& integer(StationValue v) { return integers[slot_of(v)]; }
  [[nodiscard]] std::int32_t integer(StationValue v) const { return integers[slot_of(v)]; }
  // The value, a float or an integer by its field's kind, for a value known
  // when the program is built (as for_each_station_value gives them).
  template <StationValue v>
  auto& value(std::integral_constant<StationValue, v>) {
    if constexpr (is_real(v)) {
      return reals[slot_of(v)];
    } else {
      return integers[slot_of(v)];
    }
  }
};

// The time fields of a time step; an hourly file keeps year, day and hour
// in the end_ fields.
struct TimeFields {
  std::int32_t beg_year = 0;
  std::int32_t beg_jday = 0;
  std::int32_t beg_hour = 0;
  std::int32_t beg_sec = 0;
  std::int32_t end_year = 0;
  std::int32_t end_jday = 0;
  std::int32_t end_hour = 0;
  std::int32_t end_sec = 0;
};

// One time step: its time stamp and the values of every station, in header
// order.
//
// A line read that is exactly as wrs would write it for its values is held
// as that text, and written from it again; its values are not converted
// until asked for, and then read from the text. A value set anew is kept
// beside it and marked, and the line is written with just that value
// written anew in its columns. The time line likewise.
//
// The held lines stand in the record as wrs writes them, each with its
// CR LF, one after the other: a time step read as it is written goes out
// as one copy of its text.
class SurfRecord {
 public:
  SurfRecord();

  [[nodiscard]] const TimeFields& time() const { return time_; }
  // Sets the time fields; a held time line is held no more.
  void set_time(const TimeFields& time) {
    time_ = time;
    time_width_ = 0;
  }
  // Every read starts with the seconds at 0: an hourly file has none.
  void zero_seconds() {
    time_.beg_sec = 0;
    time_.end_sec = 0;
  }
  // The time fields in the order of the time line: for hourly files year,
  // day and hour, then zeros.
  [[nodiscard]] std::array<std::int32_t, 8> time_line_fields(bool subhourly) const;
  void set_time_line_fields(bool subhourly, const std::array<std::int32_t, 8>& fields);
  // The time line as read, when it is held (empty when not).
  [[nodiscard]] std::string_view held_time_line() const { return {time_line_place(time_width_), time_width_}; }
  // Holds a time line in the written layout, its fields read from it.
  void hold_time_line(std::string_view line, bool subhourly);
  // Holds an hourly time line whose year and day are those of the held
  // time line of `before`, with its own hour.
  void hold_next_hour(std::string_view line, const SurfRecord& before, std::int32_t hour);

  // The value of the station at 0-based position `s`: of a held line, read
  // from its text unless set since.
  [[nodiscard]] float real(StationValue v, std::size_t s) const {
    return in_held_line(s, v) ? real_in_written_layout(held_line(s), v) : reals_[slot_of(v)][s];
  }
  [[nodiscard]] std::int32_t integer(StationValue v, std::size_t s) const {
    return in_held_line(s, v) ? integer_in_written_layout(held_line(s), v) : integers_[slot_of(v)][s];
  }
  // The same, a float or an integer by the field's kind.
  template <StationValue v>
  [[nodiscard]] auto value(std::integral_constant<StationValue, v>, std::size_t s) const {
    if constexpr (is_real(v)) {
      return real(v, s);
    } else {
      return integer(v, s);
    }
  }
  // Whether the value is missing; of a held line, seen without converting it.
  [[nodiscard]] bool missing(StationValue v, std::size_t s) const {
    if (in_held_line(s, v)) return missing_in_written_layout(held_line(s), v);
    return is_real(v) ? is_missing(reals_[slot_of(v)][s]) : is_missing(integers_[slot_of(v)][s]);
  }
  // Sets a value; of a held line, it is then written anew in its columns.
  void set(StationValue v, std::size_t s, float value) {
    reals_[slot_of(v)][s] = value;
    value_changed(s, v);
  }
  void set(StationValue v, std::size_t s, std::int32_t value) {
    integers_[slot_of(v)][s] = value;
    value_changed(s, v);
  }
  // Every value of the station; of a held line, read from its text.
  [[nodiscard]] StationObs station(std::size_t s) const;
  // Sets every value of the station, which is then held no more.
  void set_station(std::size_t s, const StationObs& obs);

  // Whether the station's line is held, its text, and the values (bits of
  // value_bit) set since it was read.
  [[nodiscard]] bool holds(std::size_t s) const { return (held_stations_ >> s & 1U) != 0; }
  [[nodiscard]] std::string_view held_line(std::size_t s) const { return {line_place(s), station_line_width}; }
  [[nodiscard]] std::uint8_t changed(std::size_t s) const { return changed_[s]; }
  [[nodiscard]] bool in_held_line(std::size_t s, StationValue v) const {
    return holds(s) && (changed_[s] & value_bit(v)) == 0;
  }
  // The stations (station_bit of each) whose lines are held with nothing
  // set since: their text is what wrs writes for them.
  [[nodiscard]] std::uint32_t held_as_read() const { return held_stations_ & ~changed_stations_; }
  // Whether the station's line is held with nothing set since: its text
  // alone then tells its values.
  [[nodiscard]] bool held_as_read(std::size_t s) const { return (held_as_read() >> s & 1U) != 0; }
  // Holds a line in the written layout for the station, nothing set since.
  void hold_line(std::size_t s, std::string_view line);
  // Holds a whole time step's text as format_time_step made it (all of it,
  // time_step_width bytes), its time line in the written layout and every
  // station line held.
  void hold_time_step(std::string_view text, const StepLayout& layout);
  // The text of a time step of the layout as it stands in the record: the
  // lines held, each line end, and stale bytes in place of every line not
  // held (see held_time_line and held_as_read).
  [[nodiscard]] std::string_view text(const StepLayout& layout) const {
    return {time_line_place(time_line_width(layout.subhourly)), time_step_width(layout)};
  }
  // Gives a held station all its values from its text, and holds it no
  // more: it is written from its values.
  void release_held(std::size_t s);
  // The same for every station from 0-based position `s` on.
  void release_held_from(std::size_t s);
  // Takes the time fields (when `with_time`; not the seconds, which a read
  // starts at 0) and the stations from 0-based position `s` on, held or
  // not, from `other`.
  void keep_from(const SurfRecord& other, std::size_t s, bool with_time);

 private:
  // Where the first station line starts: after the widest time line and
  // its line end. A narrower time line starts later, so that it too ends
  // there.
  static constexpr std::size_t stations_at = subhourly_time_line_width + line_end_width;
  static constexpr std::size_t line_stride = station_line_width + line_end_width;

  [[nodiscard]] const char* time_line_place(std::size_t width) const {
    return text_.data() + stations_at - line_end_width - width;
  }
  char* time_line_place(std::size_t width) { return text_.data() + stations_at - line_end_width - width; }
  [[nodiscard]] const char* line_place(std::size_t s) const { return text_.data() + stations_at + s * line_stride; }
  char* line_place(std::size_t s) { return text_.data() + stations_at + s * line_stride; }

  void value_changed(std::size_t s, StationValue v) {
    if (!holds(s)) return;
    changed_[s] |= value_bit(v);
    changed_stations_ |= std::uint32_t{1} << s;
  }

  TimeFields time_;
  std::array<std::array<float, max_stations>, real_value_count> reals_{};
  std::array<std::array<std::int32_t, max_stations>, integer_value_count> integers_{};

  std::uint32_t held_stations_ = 0;     // the bit of each station held
  std::uint32_t changed_stations_ = 0;  // of those, the bit of each with a value set since
  std::array<std::uint8_t, max_stations> changed_{};
  std::size_t time_width_ = 0;  // of the held time line; 0 when none is held
  std::array<char, stations_at + max_stations * line_stride> text_;
};

// Inline: a time line is converted and compared on every time step, its
// fields best kept in registers.
inline std::array<std::int32_t, 8> SurfRecord::time_line_fields(bool subhourly) const {
  const TimeFields& t = time_;
  if (subhourly) return {t.beg_year, t.beg_jday, t.beg_hour, t.beg_sec, t.end_year, t.end_jday, t.end_hour, t.end_sec};
  return {t.end_year, t.end_jday, t.end_hour, 0, 0, 0, 0, 0};
}

inline void SurfRecord::set_time_line_fields(bool subhourly, const std::array<std::int32_t, 8>& f) {
  time_width_ = 0;
  TimeFields& t = time_;
  if (subhourly) {
    t = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
  } else {
    t.end_year = f[0];
    t.end_jday = f[1];
    t.end_hour = f[2];
  }
}

inline void SurfRecord::hold_time_line(std::string_view line, bool subhourly) {
  std::array<std::int32_t, 8> fields;
  read_written_time_line(line, subhourly, fields);
  set_time_line_fields(subhourly, fields);
  copy_time_line(time_line_place(line.size()), line.data(), subhourly);
  time_width_ = line.size();
}

inline void SurfRecord::hold_next_hour(std::string_view line, const SurfRecord& before, std::int32_t hour) {
  std::memcpy(time_line_place(hourly_time_line_width), line.data(), hourly_time_line_width);
  time_.end_year = before.time_.end_year;
  time_.end_jday = before.time_.end_jday;
  time_.end_hour = hour;
  time_width_ = hourly_time_line_width;
}

inline void SurfRecord::hold_line(std::size_t s, std::string_view line) {
  std::memcpy(line_place(s), line.data(), station_line_width);
  const std::uint32_t bit = std::uint32_t{1} << s;
  changed_[s] = 0;
  changed_stations_ &= ~bit;
  held_stations_ |= bit;
}

// The variable a run fills.
enum VarType : std::int32_t { wind = 1, temp = 2, rhum = 3, cloud = 4, pressure = 5 };

}  // namespace palbrex::surfdat
