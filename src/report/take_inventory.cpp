#include "report/take_inventory.hpp"

#include <vector>

#include "gapfill/fill_rule.hpp"
#include "gapfill/last_valid.hpp"
#include "surfdat/prochd.hpp"
#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

namespace {

// What a fill of one variable of one station would do, judged by the fill's
// own rule on the values the fill would start and end each line with.
class FillAccount {
 public:
  FillAccount(std::int32_t var_type, std::int32_t hour_limit) : var_type_(var_type), hour_limit_(hour_limit) {}

  // A gap of `missing` time steps closed by a time step with `closing`.
  void closed(std::int64_t missing, const gapfill::LastValid& last, const gapfill::LastValid& closing) {
    bool filled = gapfill::stretch_filled(var_type_, missing + 1, hour_limit_, last, closing);
    ++(filled ? outcome_.filled_gaps : outcome_.left_gaps);
    (filled ? outcome_.filled_steps : outcome_.left_steps) += missing;
  }
  // A gap still open at the end of the input has nothing to close it.
  void left_open(std::int64_t missing) {
    if (missing == 0) return;
    ++outcome_.left_gaps;
    outcome_.left_steps += missing;
  }
  [[nodiscard]] const FillOutcome& outcome() const { return outcome_; }

 private:
  std::int32_t var_type_;
  std::int32_t hour_limit_;
  FillOutcome outcome_;
};

// One station: its series, and the values a fill of each would start from.
struct StationScan {
  std::array<SeriesStats, variable_count> stats;
  std::vector<FillAccount> fills;  // one per variable, with an hour limit only
  gapfill::LastValid last_valid;
};

void scan_station(StationScan& scan, const surfdat::SurfRecord& record, std::int32_t stn_index,
                  const TimeStamp& stamp) {
  gapfill::LastValid values = gapfill::all_values(record.station(stn_index));
  for (std::size_t v = 0; v < variable_count; ++v) {
    std::int32_t var_type = surfdat::variables()[v].type;
    SeriesStats& stats = scan.stats[v];
    // Presence as the fill judges it, and the values it would start from.
    bool present = surfdat::value_present(record, var_type, stn_index);
    if (present) {
      if (!scan.fills.empty() && stats.open_gap() > 0) scan.fills[v].closed(stats.open_gap(), scan.last_valid, values);
      gapfill::refresh(scan.last_valid, values, var_type);
    }
    stats.add(present, stamp);
  }
}

}  // namespace

Inventory take_inventory(textio::Unit& input, std::string input_name, std::optional<std::int32_t> hour_limit,
                         textio::Unit& header_report) {
  // The header is read as the fill reads it; what the fill would copy of it
  // goes nowhere, and so does the console notice of a refused header.
  textio::Unit nowhere({.number = textio::unit_no::output, .name = {}, .fd = -1, .owns_fd = false});
  surfdat::HeaderFacts header =
      surfdat::copy_header(header_report, input, nowhere, surfdat::max_stations, {}, nowhere);

  Inventory inventory;
  inventory.input_name = std::move(input_name);
  inventory.subhourly = header.subhourly != 0;
  inventory.hour_limit = hour_limit;
  std::vector<StationScan> stations(header.station_ids.size());
  if (hour_limit) {
    for (StationScan& scan : stations) {
      for (const surfdat::Variable& variable : surfdat::variables()) scan.fills.emplace_back(variable.type, *hour_limit);
    }
  }

  StepCheck steps(inventory.subhourly);
  surfdat::SurfRecord record;
  std::int32_t end_of_file = 0;
  for (bool first = true;; first = false) {
    surfdat::rds(header.subhourly, header.n_stations, input, record, end_of_file);
    if (end_of_file != 0) break;
    TimeStamp stamp = stamp_of(record);
    steps.add(stamp);
    for (std::size_t s = 0; s < stations.size(); ++s) {
      auto stn_index = static_cast<std::int32_t>(s + 1);
      // As in the fill, every value starts out as the first time step's.
      if (first) stations[s].last_valid = gapfill::all_values(record.station(stn_index));
      scan_station(stations[s], record, stn_index, stamp);
    }
  }

  inventory.steps = steps.findings();
  for (std::size_t s = 0; s < stations.size(); ++s) {
    StationEntry& entry = inventory.stations.emplace_back();
    entry.id = header.station_ids[s];
    for (std::size_t v = 0; v < variable_count; ++v) {
      SeriesStats& stats = stations[s].stats[v];
      if (hour_limit) {
        stations[s].fills[v].left_open(stats.open_gap());
        entry.series[v].fill = stations[s].fills[v].outcome();
      }
      stats.finish();
      entry.series[v].stats = stats;
    }
  }
  return inventory;
}

}  // namespace palbrex::report
