#pragma once

#include <cstdint>
#include <string>

namespace palbrex::report {

// The colour of a percent (in tenths, 0-1000) on a sequential scale that
// reads the same to the colour-blind and in grey: dark purple for none,
// through blue and green, to yellow for all. Written "#rrggbb".
std::string scale_colour(std::int64_t percent_tenths);

}  // namespace palbrex::report
