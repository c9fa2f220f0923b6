#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gapfill/stretch_tally.hpp"
#include "report/completeness/month_account.hpp"
#include "report/completeness/threshold.hpp"
#include "report/series_stats.hpp"
#include "report/step_check.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

using surfdat::variable_count;

// One variable of one station.
struct SeriesEntry {
  SeriesStats stats;
  std::optional<gapfill::StretchTally> fill;  // what a fill by the fill rules would do; with them only
  std::vector<std::int64_t> period_present;   // with periods: present time steps, one per period
};

struct StationEntry {
  std::int32_t id = 0;
  std::array<SeriesEntry, variable_count> series;  // as surfdat::variables()
  // With periods: present where wind speed, wind direction and temperature
  // all are.
  SeriesEntry joint;
};

// A station's series by name: the five variables, then "joint" when the
// periods were counted.
struct NamedSeries {
  std::string_view name;
  const SeriesEntry* entry = nullptr;
};
inline constexpr std::string_view joint_name = "joint";
std::vector<NamedSeries> named_series(const StationEntry& station, bool with_joint);

// What completeness by period is asked for.
struct CompletenessRequest {
  PeriodLength by = PeriodLength::month;
  Threshold threshold;
};

// The file's calendar periods and the share a series must have present
// in each.
struct Completeness {
  CompletenessRequest asked;
  std::vector<PeriodSpan> periods;  // in time order
};

// Everything the report shows about one file.
struct Inventory {
  std::string input_name;
  bool subhourly = false;
  // The fill told of: its limits as given (empty: none), and whether its
  // figures include what substitution would fill.
  std::optional<std::string> hour_limit;
  std::string substitute;
  bool substitutes = false;
  StepFindings steps;
  std::vector<StationEntry> stations;        // header order
  std::optional<Completeness> completeness;  // when asked for
};

}  // namespace palbrex::report
