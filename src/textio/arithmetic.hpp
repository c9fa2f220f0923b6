#pragma once

#include <cstdint>

namespace palbrex::textio {

// Arithmetic is done in double and rounded where a value is stored. These
// store a result, ending the run (status 16) when it is not a finite value
// of the stored type, instead of carrying an infinity or a wrapped integer on.
float store_real(double value);
std::int32_t store_integer(std::int64_t value);

}  // namespace palbrex::textio
