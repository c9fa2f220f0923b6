/*
 * Reads a station line value by value; after the first refusal the && skips the rest, so obs may
 * be partly filled.
 */
#include "surfdat/plain_values.hpp"

namespace palbrex::surfdat {

bool read_station_values(std::string_view line, StationObs& obs) {
  PlainValues values(line);
  bool read = true;
  for_each_station_value([&](auto v) { read = read && values.next(obs.value(v)); });
  return read && values.at_end();
}

}  // namespace palbrex::surfdat
