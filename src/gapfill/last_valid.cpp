/*
 * Copies the values interpolation starts from, either all at once from an observation or just
 * those of one variable.
 */
#include "gapfill/last_valid.hpp"

namespace palbrex::gapfill {

LastValid all_values(const surfdat::StationObs& obs) {
  // The order must match the members of LastValid, because swapped floats would still compile.
  return {obs.wind_speed, obs.wind_dir, obs.temperature, obs.rel_humidity, obs.cloud_cover, obs.pressure};
}

void refresh(LastValid& last_valid, const LastValid& source, std::int32_t var_type) {
  switch (var_type) {
    case surfdat::wind:
      last_valid.wind_speed = source.wind_speed;
      last_valid.wind_dir = source.wind_dir;
      break;
    case surfdat::temp:
      last_valid.temperature = source.temperature;
      break;
    case surfdat::rhum:
      last_valid.rel_humidity = source.rel_humidity;
      break;
    case surfdat::cloud:
      last_valid.cloud_cover = source.cloud_cover;
      break;
    // Any code not listed above counts as pressure.
    default:
      last_valid.pressure = source.pressure;
      break;
  }
}

}  // namespace palbrex::gapfill
