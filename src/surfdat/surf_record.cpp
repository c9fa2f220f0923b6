#include "surfdat/surf_record.hpp"

namespace palbrex::surfdat {

StationObs SurfRecord::station(std::int32_t stn_index) const {
  auto i = static_cast<std::size_t>(stn_index - 1);
  return {wind_speed[i],  wind_dir[i],     cloud_aux[i], cloud_cover[i],
          temperature[i], rel_humidity[i], pressure[i],  obs_code[i]};
}

}  // namespace palbrex::surfdat
