#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

StationObs SurfRecord::station(std::int32_t stn_index) const {
  auto i = static_cast<std::size_t>(stn_index - 1);
  return {wind_speed[i],  wind_dir[i],     cloud_aux[i], cloud_cover[i],
          temperature[i], rel_humidity[i], pressure[i],  obs_code[i]};
}

bool value_present(const SurfRecord& record, std::int32_t var_type, std::int32_t stn_index) {
  auto i = static_cast<std::size_t>(stn_index - 1);
  switch (var_type) {
    case wind:
      return !is_missing(record.wind_speed[i]);
    case temp:
      return !is_missing(record.temperature[i]);
    case rhum:
      return !is_missing(record.rel_humidity[i]);
    case cloud:
      return !is_missing(record.cloud_cover[i]);
    default:
      return !is_missing(record.pressure[i]);
  }
}

}  // namespace palbrex::surfdat
