#include "gapfill/last_valid.hpp"

namespace palbrex::gapfill {

LastValid all_values(const surfdat::SurfRecord& record, std::int32_t stn_index) {
  auto i = static_cast<std::size_t>(stn_index - 1);
  return {record.wind_speed[i],   record.wind_dir[i],    record.temperature[i],
          record.rel_humidity[i], record.cloud_cover[i], record.pressure[i]};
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
    default:
      last_valid.pressure = source.pressure;
      break;
  }
}

}  // namespace palbrex::gapfill
