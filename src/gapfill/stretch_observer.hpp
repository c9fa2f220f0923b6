#pragma once

#include <cstdint>

#include "surfdat/surf_record.hpp"

namespace palbrex::gapfill {

// Told of every stretch of time steps that goes through gap handling, as it
// is written: each time step as read and as written, then the stretch's end.
class StretchObserver {
 public:
  virtual ~StretchObserver() = default;
  virtual void time_step(const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written, bool filled) = 0;
  // `missing_steps` counts the time steps whose value was missing: all but
  // the closing one, or all when the input ended inside the gap.
  virtual void stretch_done(std::int32_t missing_steps, bool filled) = 0;
};

}  // namespace palbrex::gapfill
