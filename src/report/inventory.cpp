/*
 * Pairs each series of a station with its name.
 */
#include "report/inventory.hpp"

#include "surfdat/variables.hpp"

namespace palbrex::report {

// The entries point into the station, which has to outlive the list.
std::vector<NamedSeries> named_series(const StationEntry& station, bool with_joint) {
  std::vector<NamedSeries> series;
  for (std::size_t v = 0; v < variable_count; ++v) {
    series.push_back({surfdat::variables()[v].option_name, &station.series[v]});
  }
  if (with_joint) series.push_back({joint_name, &station.joint});
  return series;
}

}  // namespace palbrex::report
