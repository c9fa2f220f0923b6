#include <string>
#include <vector>

#include "report/figures.hpp"
#include "report/forms.hpp"

namespace palbrex::report {

namespace {

constexpr std::string_view heading =
    "station,variable,time_steps,present,missing,missing_percent,gaps,longest_gap,mean_gap,gaps_1,gaps_2,gaps_3,"
    "gaps_4_6,gaps_7_12,gaps_13_24,gaps_25_72,gaps_over_72,fillable_gaps,fillable_steps,left_gaps,left_steps\n";

void append_row(std::string& text, std::int32_t station, std::size_t var_type, const SeriesEntry& entry) {
  const SeriesStats& s = entry.stats;
  text += joined(std::vector<std::int64_t>{station}, ',');
  text += ',';
  text += variable_name(var_type);
  text += ',';
  text += joined(std::vector<std::int64_t>{s.time_steps(), s.present(), s.missing()}, ',');
  text += ',';
  text += one_decimal(tenths(s.missing() * 100, s.time_steps()));
  text += ',';
  text += joined(std::vector<std::int64_t>{s.gaps(), s.longest_gap()}, ',');
  text += ',';
  text += one_decimal(tenths(s.missing(), s.gaps()));
  text += ',';
  text += joined(s.gap_bins(), ',');
  text += ',';
  if (entry.fill) {
    const FillOutcome& f = *entry.fill;
    text += joined(std::vector<std::int64_t>{f.filled_gaps, f.filled_steps, f.left_gaps, f.left_steps}, ',');
  } else {
    text += ",,,";
  }
  text += '\n';
}

}  // namespace

std::string csv_form(const Inventory& inventory) {
  std::string text(heading);
  for (const StationEntry& station : inventory.stations) {
    for (std::size_t v = 0; v < variable_count; ++v) append_row(text, station.id, v + 1, station.series[v]);
  }
  return text;
}

}  // namespace palbrex::report
