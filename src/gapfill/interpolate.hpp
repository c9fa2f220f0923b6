#pragma once

#include <cstdint>

namespace palbrex::gapfill {

// The linear fill of one value over a stretch of gap_count time steps, from
// its last value before the gap to the value of the closing time step.
// Intermediates are doubles; every value is rounded to a 32-bit real where
// it is stored, and a stored value that is not finite ends the run.

// 1 / gap_count, stored.
float gap_weight(std::int32_t gap_count);

// A real value: value(i) = last + i * step.
struct RealRamp {
  float last;
  float step;
  [[nodiscard]] float value(std::int32_t i) const;
};
RealRamp real_ramp(float last, float closing, float weight);

// A wind direction, the shorter way round the circle (a difference of
// exactly 180 degrees either way is kept); values come out in (0, 360].
struct DirectionRamp {
  float last;
  float step;
  [[nodiscard]] float value(std::int32_t i) const;
};
DirectionRamp direction_ramp(float last, float closing, float weight);

// An integer value: last plus i * step rounded half away from zero.
struct IntegerRamp {
  std::int32_t last;
  float step;
  [[nodiscard]] std::int32_t value(std::int32_t i) const;
};
IntegerRamp integer_ramp(std::int32_t last, std::int32_t closing, float weight);

}  // namespace palbrex::gapfill
