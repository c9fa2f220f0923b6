#pragma once

#include <cstdint>

#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

// Whether every value of the time step fits its field in the record layout
// (none too wide to write) and no time field runs into the one before it.
// The text of such a time step reads back as values that are written as the
// same text again, so it may be kept as it is instead of as its text.
bool fits_layout(const StepLayout& layout, const SurfRecord& record);

}  // namespace palbrex::surfdat
