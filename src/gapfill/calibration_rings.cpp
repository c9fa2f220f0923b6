/*
 * Keeps the latest time steps of each station in rings and turns station lines held as text into
 * numbers only when a window asks for them. see stores a time step either as values or as text;
 * window then has read convert what is not yet converted, and notes per variable and station which
 * time steps are done. Slots are reused, so that note is cut back to the time steps still kept
 * before it is relied on.
 */
#include "gapfill/calibration_rings.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "surfdat/written_fields.hpp"

namespace palbrex::gapfill {

namespace {

using surfdat::station_line_width;

constexpr float no_value = std::numeric_limits<float>::quiet_NaN();

// A value in thousandths of its unit, as the station line writes it (F8.3
// or Iw): a whole number, held exactly by a float at every width the line
// has, so that sums over them are exact as far as a double goes.
float thousandths(float value) {
  // Rounding takes off the float's own error: 12.345 as a float times 1000 is not quite 12345.
  return surfdat::is_missing(value) ? no_value : static_cast<float>(std::round(static_cast<double>(value) * 1000));
}
// Whole numbers are scaled too, so both kinds share one unit: a direction of 270 becomes 270000.
float thousandths(std::int32_t value) {
  return surfdat::is_missing(value) ? no_value : static_cast<float>(value) * 1000;
}

float value_as_read(const surfdat::SurfRecord& step, surfdat::StationValue value, std::size_t s) {
  return surfdat::is_real(value) ? thousandths(step.real(value, s)) : thousandths(step.integer(value, s));
}

// Of a held line, from its digits: the same thousandths, none converted.
float value_in_text(const char* line, surfdat::StationValue value) {
  const char* field = line + surfdat::columns_of(value).offset;
  if (!surfdat::is_real(value)) return thousandths(surfdat::integer_field(field));
  constexpr std::int32_t missing = 9999000;
  static_assert(missing == static_cast<std::int32_t>(surfdat::missing_value::real) * 1000);
  const std::int32_t value_thousandths = surfdat::real_field_thousandths(field);
  return value_thousandths == missing ? no_value : static_cast<float>(value_thousandths);
}

}  // namespace

// A length of at least 1 keeps the modulus in slot defined. A level vector left empty marks a
// variable that is not kept.
CalibrationRings::CalibrationRings(std::size_t n_stations, const std::array<bool, surfdat::variable_count>& kept,
                                   std::size_t length)
    : n_stations_(n_stations),
      length_(std::max<std::size_t>(length, 1)),
      text_(length_ * n_stations_ * station_line_width),
      held_(length_ * n_stations_) {
  for (std::size_t v = 0; v < surfdat::variable_count; ++v) {
    if (!kept[v]) continue;
    Ring& ring = rings_[v];
    ring.level.assign(length_ * n_stations_, no_value);
    ring.second.assign(length_ * n_stations_, no_value);
    ring.read.resize(n_stations_);
    if (surfdat::variables()[v].has_direction()) {
      ring.sin.resize(length_ * n_stations_);
      ring.cos.resize(length_ * n_stations_);
    }
  }
}

// With 1000 time steps seen and a length of 744, the oldest is 257; until the ring is full it is
// 1.
std::int64_t CalibrationRings::oldest() const {
  return std::max<std::int64_t>(1, seen_ - static_cast<std::int64_t>(length_) + 1);
}

// For a line held as text only the text is stored, so the slot's level and second value are still
// those of an earlier time step until read replaces them.
void CalibrationRings::see(const surfdat::SurfRecord& step) {
  ++seen_;
  const std::size_t at = slot(seen_);
  for (std::size_t s = 0; s < n_stations_; ++s) {
    const std::size_t p = place(s, at);
    held_[p] = step.held_as_read(s);
    if (held_[p]) {
      std::memcpy(&text_[p * station_line_width], step.held_line(s).data(), station_line_width);
      continue;
    }
    for (std::size_t v = 0; v < surfdat::variable_count; ++v) {
      Ring& ring = rings_[v];
      if (ring.level.empty()) continue;
      auto owned = surfdat::variables()[v].owned();
      ring.level[p] = value_as_read(step, owned[0].value, s);
      if (owned.size() > 1) ring.second[p] = value_as_read(step, owned[1].value, s);
    }
  }
}

// Values see stored directly are already in place, so for them only the sines and cosines are
// worked out. A missing direction is NaN and makes both NaN.
void CalibrationRings::read(std::size_t v, std::size_t s, std::int64_t from, std::int64_t to) {
  Ring& ring = rings_[v];
  auto owned = surfdat::variables()[v].owned();
  const bool direction = !ring.sin.empty();
  over(from, to, [&](std::size_t first, std::size_t count) {
    for (std::size_t p = place(s, first); p < place(s, first) + count; ++p) {
      if (held_[p]) {
        const char* line = &text_[p * station_line_width];
        ring.level[p] = value_in_text(line, owned[0].value);
        if (owned.size() > 1) ring.second[p] = value_in_text(line, owned[1].value);
      }
      if (direction) {
        double angle = static_cast<double>(ring.second[p]) / 1000 * std::numbers::pi / 180.0;
        ring.sin[p] = std::sin(angle);
        ring.cos[p] = std::cos(angle);
      }
    }
  });
}

WindowSeries CalibrationRings::window(std::size_t v, std::size_t s, std::int64_t from, std::int64_t to) {
  Ring& ring = rings_[v];
  Read& done = ring.read[s];
  // What is read of time steps still kept.
  done.first = std::max(done.first, oldest());
  // Nothing read is left, as on the first call or once the ring has moved past it all, so the
  // window is read whole.
  if (done.first >= done.last) {
    read(v, s, from, to);
    done = {from, to};
  } else {
    // Only the parts outside the range already read are converted. With 100..199 read, a window of
    // 250..259 reads 200..259, which keeps the range unbroken.
    if (from < done.first) read(v, s, from, done.first);
    if (to > done.last) read(v, s, done.last, to);
    done = {std::min(from, done.first), std::max(to, done.last)};
  }
  // The pointers are to the station's slot 0, not to `from`: callers index them by slot, in the
  // runs that over gives.
  const std::size_t p = place(s, 0);
  if (ring.sin.empty()) return {&ring.level[p], &ring.second[p]};
  return {&ring.level[p], &ring.second[p], &ring.sin[p], &ring.cos[p]};
}

}  // namespace palbrex::gapfill
