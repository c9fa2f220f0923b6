#include "report/take_inventory.hpp"

#include <array>
#include <vector>

#include "gapfill/fill_rules.hpp"
#include "gapfill/gap_tracker.hpp"
#include "surfdat/missing_values.hpp"
#include "surfdat/prochd.hpp"
#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

namespace {

// What a fill of one series by the fill rules would do: the fill's own
// gap tracker, fed the same time steps, decides every stretch.
class FillAccount {
 public:
  FillAccount(const gapfill::FillMethods& methods, const surfdat::Variable& variable, std::size_t station)
      : tracker_(methods.track(variable, station)) {}

  // Returns whether the time step's value is present, as the tracker found.
  bool feed(const surfdat::SurfRecord& step, const surfdat::SurfRecord* previous) {
    bool was_open = tracker_.stretch_open();
    tracker_.feed(step, previous);
    if (!tracker_.stretch_open()) {
      // The closing time step is counted in the stretch, not among its missing ones.
      if (was_open) count(tracker_.stretch_length() - 1);
      return true;
    }
    return false;
  }
  void finish() {
    if (!tracker_.stretch_open()) return;
    tracker_.finish();
    count(tracker_.stretch_length());
  }
  [[nodiscard]] bool stretch_open() const { return tracker_.stretch_open(); }
  [[nodiscard]] const gapfill::StretchTally& tally() const { return tally_; }

 private:
  void count(std::int64_t missing) { tally_.count(tracker_.decision().outcome, missing); }

  gapfill::GapTracker tracker_;
  gapfill::StretchTally tally_;
};

// One station's series, in the order of the variable table.
struct StationScan {
  std::array<SeriesStats, variable_count> stats;
  std::vector<FillAccount> fills;  // with fill rules only (--limit, --substitute)
  SeriesStats joint;               // with periods only
  // Whether a gap of a series or a stretch of a fill is open: while one
  // is, every time step counts, a value missing or not. Kept up to date
  // from any_open() at every time step that counts.
  bool open = false;

  [[nodiscard]] bool any_open() const {
    bool any = joint.gap_open();
    for (const SeriesStats& series : stats) any = any || series.gap_open();
    for (const FillAccount& fill : fills) any = any || fill.stretch_open();
    return any;
  }
};

// Each station's series in the period account: its variables, then joint.
constexpr std::size_t series_per_station = variable_count + 1;

// The values whose absence a series is told: each variable's tested one.
// The joint series is missing where wind speed, wind direction or
// temperature is.
const std::uint8_t tested_values = [] {
  std::uint8_t bits = 0;
  for (const surfdat::Variable& variable : surfdat::variables()) bits |= surfdat::value_bit(variable.tested);
  return bits;
}();
constexpr std::uint8_t joint_values = surfdat::value_bit(surfdat::StationValue::wind_speed) |
                                      surfdat::value_bit(surfdat::StationValue::wind_dir) |
                                      surfdat::value_bit(surfdat::StationValue::temperature);

// One station's variables at one time step where one of the values its
// series are told of is missing (`missing`, bits of value_bit) or one of
// its gaps or stretches is open; at any other, every series would pass it,
// changing nothing. Its trackers are fed only where one of its tested
// values is missing or one of its stretches is open. Returns which
// variables are present. Out of line: the loop over the stations, which
// mostly passes them by, keeps its registers.
[[gnu::noinline]] std::array<bool, variable_count> scan_station(StationScan& scan, const surfdat::SurfRecord& record,
                                                                const surfdat::SurfRecord* previous,
                                                                const TimeStamp& stamp, std::uint8_t missing) {
  const auto& variables = surfdat::variables();
  std::array<bool, variable_count> present{};
  for (std::size_t v = 0; v < variable_count; ++v) {
    present[v] = (missing & surfdat::value_bit(variables[v].tested)) == 0;
  }
  bool feed = !scan.fills.empty() && (missing & tested_values) != 0;
  for (const FillAccount& fill : scan.fills) feed = feed || fill.stretch_open();
  if (feed) {
    for (std::size_t v = 0; v < variable_count; ++v) present[v] = scan.fills[v].feed(record, previous);
  }
  for (std::size_t v = 0; v < variable_count; ++v) scan.stats[v].add(present[v], stamp);
  return present;
}

// Every station at one time step, the values of `counted` told apart;
// `also` is given each station that counts it (its position, missing
// values and present variables) before its gaps are looked at again.
template <class Also>
void scan_stations(std::vector<StationScan>& stations, const surfdat::SurfRecord& record,
                   const surfdat::SurfRecord* previous, const TimeStamp& stamp, std::uint8_t counted, Also&& also) {
  const std::size_t n_stations = stations.size();
  for (std::size_t s = 0; s < n_stations; ++s) {
    StationScan& scan = stations[s];
    const std::uint8_t missing = surfdat::missing_values(record, s) & counted;
    if (missing == 0 && !scan.open) continue;
    also(s, missing, scan_station(scan, record, previous, stamp, missing));
    scan.open = scan.any_open();
  }
}

// The same time step of the station in its month's counts, `month_missing`,
// and in its joint series.
void count_in_month(StationScan& scan, std::uint8_t missing, const std::array<bool, variable_count>& present,
                    const TimeStamp& stamp, std::int64_t* month_missing) {
  bool joint = (missing & joint_values) == 0;
  scan.joint.add(joint, stamp);
  for (std::size_t v = 0; v < variable_count; ++v) month_missing[v] += present[v] ? 0 : 1;
  month_missing[variable_count] += joint ? 0 : 1;
}

std::vector<StationScan> start_scans(std::size_t n_stations, const gapfill::FillMethods* methods) {
  std::vector<StationScan> stations(n_stations);
  if (methods == nullptr) return stations;
  for (std::size_t s = 0; s < n_stations; ++s) {
    for (const surfdat::Variable& variable : surfdat::variables()) stations[s].fills.emplace_back(*methods, variable, s);
  }
  return stations;
}

// Every time step of the input, once; returns what the time stamps showed.
// The months are counted when `months` is given.
StepFindings scan_steps(textio::Unit& input, const surfdat::HeaderFacts& header, std::vector<StationScan>& stations,
                        gapfill::FillMethods* methods, MonthAccount* months) {
  StepCheck steps(header.layout.subhourly);
  // Read in turn into two records, so the one before stays at hand for the
  // trackers, as in the fill.
  surfdat::SurfRecord records[2];
  const surfdat::SurfRecord* previous = nullptr;
  std::int32_t end_of_file = 0;
  for (int next = 0;; next ^= 1) {
    surfdat::SurfRecord& record = records[next];
    // Values a line leaves out keep those of the time step before, as they
    // do in the fill.
    surfdat::rds(header.layout, input, record, end_of_file, previous);
    if (end_of_file != 0) break;
    TimeStamp stamp = stamp_of(record);
    steps.add(stamp);
    // Most time steps of a station have every value and no gap open: the
    // missing values of its line, seen in their columns, are all that is
    // looked at.
    if (months == nullptr) {
      scan_stations(stations, record, previous, stamp, tested_values, [](std::size_t, std::uint8_t, const auto&) {});
    } else {
      std::int64_t* month_missing = months->add(stamp, steps.expected_so_far());
      scan_stations(stations, record, previous, stamp, tested_values | joint_values,
                    [&](std::size_t s, std::uint8_t missing, const std::array<bool, variable_count>& present) {
                      count_in_month(stations[s], missing, present, stamp, month_missing + s * series_per_station);
                    });
    }
    if (methods != nullptr) methods->see(record);
    previous = &record;
  }
  return steps.findings();
}

// The months counted, grouped into the periods asked for, into the
// inventory's stations.
void add_completeness(Inventory& inventory, const MonthAccount& months, const CompletenessRequest& asked,
                      std::vector<StationScan>& stations) {
  PeriodTable table = months.periods(asked.by, inventory.steps.expected_step);
  for (std::size_t s = 0; s < stations.size(); ++s) {
    StationEntry& entry = inventory.stations[s];
    for (std::size_t v = 0; v < variable_count; ++v) {
      entry.series[v].period_present = std::move(table.present[s * series_per_station + v]);
    }
    stations[s].joint.finish(inventory.steps.time_steps);
    entry.joint.stats = stations[s].joint;
    entry.joint.period_present = std::move(table.present[s * series_per_station + variable_count]);
  }
  inventory.completeness = Completeness{asked, std::move(table.spans)};
}

}  // namespace

Inventory take_inventory(textio::Unit& input, std::string input_name, const FillAsked& fill,
                         std::optional<CompletenessRequest> completeness, textio::Unit& header_report) {
  // The header is read as the fill reads it; what the fill would copy of it
  // goes nowhere, and so does the console notice of a refused header.
  textio::Unit nowhere(
      {.number = textio::unit_no::output, .name = {}, .handle = textio::os::no_handle, .owns_handle = false});
  std::span<const std::int32_t> donors;
  if (fill.rules) donors = fill.rules->donors;
  surfdat::HeaderFacts header =
      surfdat::prochd(header_report, input, nowhere, surfdat::max_stations, {}, nowhere, donors);

  Inventory inventory;
  inventory.input_name = std::move(input_name);
  inventory.subhourly = header.layout.subhourly;
  if (fill.rules) inventory.hour_limit = fill.limit;
  inventory.substitute = fill.substitute;
  // Given with 0 too: the columns are there, their counts 0.
  inventory.substitutes = fill.rules && !fill.substitute.empty();
  std::optional<gapfill::FillMethods> methods;
  if (fill.rules) methods.emplace(*fill.rules, header.layout, header.station_ids);
  std::vector<StationScan> stations = start_scans(header.station_ids.size(), methods ? &*methods : nullptr);
  std::optional<MonthAccount> months;
  if (completeness) months.emplace(header.layout.subhourly, stations.size() * series_per_station);
  inventory.steps = scan_steps(input, header, stations, methods ? &*methods : nullptr, months ? &*months : nullptr);
  for (std::size_t s = 0; s < stations.size(); ++s) {
    StationEntry& entry = inventory.stations.emplace_back();
    entry.id = header.station_ids[s];
    for (std::size_t v = 0; v < variable_count; ++v) {
      stations[s].stats[v].finish(inventory.steps.time_steps);
      entry.series[v].stats = stations[s].stats[v];
      if (methods) {
        stations[s].fills[v].finish();
        entry.series[v].fill = stations[s].fills[v].tally();
      }
    }
  }
  if (completeness) add_completeness(inventory, *months, *completeness, stations);
  return inventory;
}

}  // namespace palbrex::report
