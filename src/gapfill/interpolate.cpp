/*
 * Each ramp is set up once from the two end values and the weight, then asked for step i. Values
 * are computed from the start value rather than from the previous step, so rounding errors do not
 * build up along the stretch.
 */
#include "gapfill/interpolate.hpp"

#include <cmath>

#include "textio/arithmetic.hpp"

namespace palbrex::gapfill {

using textio::store_integer;
using textio::store_real;

// gap_count must not be zero, as the quotient would not be finite.
float gap_weight(std::int32_t gap_count) { return store_real(1.0 / static_cast<double>(gap_count)); }

RealRamp real_ramp(float last, float closing, float weight) {
  float difference = store_real(static_cast<double>(closing) - static_cast<double>(last));
  return {last, store_real(static_cast<double>(difference) * static_cast<double>(weight))};
}

float RealRamp::value(std::int32_t i) const {
  return store_real(static_cast<double>(last) + static_cast<double>(i) * static_cast<double>(step));
}

// From 350 to 20 over two steps the difference -330 becomes 30 and the step 15, giving 365, stored
// as 5, and then 20.
DirectionRamp direction_ramp(float last, float closing, float weight) {
  float difference = store_real(static_cast<double>(closing) - static_cast<double>(last));
  if (difference > 180.0F) {
    difference = store_real(static_cast<double>(difference) - 360.0);
  } else if (difference < -180.0F) {
    difference = store_real(static_cast<double>(difference) + 360.0);
  }
  return {last, store_real(static_cast<double>(difference) * static_cast<double>(weight))};
}

float DirectionRamp::value(std::int32_t i) const {
  float direction = store_real(static_cast<double>(last) + static_cast<double>(i) * static_cast<double>(step));
  if (direction > 360.0F) {
    direction = store_real(static_cast<double>(direction) - 360.0);
  } else if (direction <= 0.0F) {
    // Zero also moves up, so north comes out as 360.
    direction = store_real(static_cast<double>(direction) + 360.0);
  }
  return direction;
}

IntegerRamp integer_ramp(std::int32_t last, std::int32_t closing, float weight) {
  // Subtracting in 64 bits keeps extreme values from overflowing before store_integer gets the
  // result.
  std::int32_t difference = store_integer(std::int64_t{closing} - std::int64_t{last});
  float real_difference = store_real(static_cast<double>(difference));
  return {last, store_real(static_cast<double>(real_difference) * static_cast<double>(weight))};
}

std::int32_t IntegerRamp::value(std::int32_t i) const {
  float offset = store_real(static_cast<double>(i) * static_cast<double>(step));
  // std::round rounds halves away from zero.
  auto whole = static_cast<std::int64_t>(std::round(static_cast<double>(offset)));
  // The offset is rounded, not the sum: from 53 to 50 over two steps, -1.5 becomes -2 and gives
  // 51, where rounding 51.5 would give 52.
  return store_integer(std::int64_t{last} + whole);
}

}  // namespace palbrex::gapfill
