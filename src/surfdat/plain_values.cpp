#include "surfdat/plain_values.hpp"

namespace palbrex::surfdat {

bool read_station_values(std::string_view line, StationObs& obs) {
  PlainValues values(line);
  bool read = true;
  for_each_station_value([&](auto v) {
    if constexpr (field_of(v).kind == ValueKind::real) {
      read = read && values.next(obs.real(v));
    } else {
      read = read && values.next(obs.integer(v));
    }
  });
  return read && values.at_end();
}

}  // namespace palbrex::surfdat
