#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gapfill/stretch_tally.hpp"
#include "report/series_stats.hpp"
#include "report/step_check.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

using surfdat::variable_count;

// One variable of one station.
struct SeriesEntry {
  SeriesStats stats;
  std::optional<gapfill::StretchTally> fill;  // what a fill with the hour limit would do; with one only
};

struct StationEntry {
  std::int32_t id = 0;
  std::array<SeriesEntry, variable_count> series;  // as surfdat::variables()
};

// Everything the report shows about one file.
struct Inventory {
  std::string input_name;
  bool subhourly = false;
  std::optional<std::int32_t> hour_limit;
  StepFindings steps;
  std::vector<StationEntry> stations;  // header order
};

}  // namespace palbrex::report
