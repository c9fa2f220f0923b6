/*
 * Reads a station line in file order through one forward-moving cursor.
 */
#include "surfdat/plain_values.hpp"

namespace palbrex::surfdat {

bool read_station_values(std::string_view line, StationObs& obs) {
  PlainValues values(line);
  // The chain stops at the first failure, leaving obs partly overwritten.
  return values.next(obs.wind_speed) && values.next(obs.wind_dir) && values.next(obs.cloud_aux) &&
         values.next(obs.cloud_cover) && values.next(obs.temperature) && values.next(obs.rel_humidity) &&
         values.next(obs.pressure) && values.next(obs.obs_code) && values.at_end();
}

}  // namespace palbrex::surfdat
