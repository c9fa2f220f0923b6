/*
 * Narrows double and 64-bit results to their stored types, ending the run when the value does not
 * fit.
 */
#include "textio/arithmetic.hpp"

#include <cmath>
#include <limits>

#include "textio/run_end.hpp"

namespace palbrex::textio {

float store_real(double value) {
  if (std::isnan(value)) end_run(Message::invalid_operation);
  auto stored = static_cast<float>(value);
  // Tested after the cast, because a finite double such as 1e39 becomes infinite only as a float.
  if (std::isinf(stored)) end_run(Message::floating_overflow);
  return stored;
}

std::int32_t store_integer(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    end_run(Message::integer_overflow);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace palbrex::textio
