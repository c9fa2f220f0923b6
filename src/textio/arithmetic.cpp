#include "textio/arithmetic.hpp"

#include <cmath>
#include <limits>

#include "textio/run_end.hpp"

namespace palbrex::textio {

float store_real(double value) {
  if (std::isnan(value)) throw RunEnd(exit_arithmetic, "palbrex: invalid floating-point operation");
  auto stored = static_cast<float>(value);
  if (std::isinf(stored)) throw RunEnd(exit_arithmetic, "palbrex: floating overflow exception");
  return stored;
}

std::int32_t store_integer(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw RunEnd(exit_arithmetic, "palbrex: integer overflow");
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace palbrex::textio
