#pragma once

#include <cstdint>

#include "surfdat/surf_record.hpp"

namespace palbrex::gapfill {

// The values an interpolation starts from: those of the last time step in
// which the chosen variable was present, for the chosen station.
struct LastValid {
  float wind_speed = 0;
  float wind_dir = 0;
  float temperature = 0;
  std::int32_t rel_humidity = 0;
  std::int32_t cloud_cover = 0;
  float pressure = 0;
};

// All six values of one station's observations.
LastValid all_values(const surfdat::StationObs& obs);

// Takes the values of `var_type` (both wind values for wind) from `source`.
void refresh(LastValid& last_valid, const LastValid& source, std::int32_t var_type);

}  // namespace palbrex::gapfill
