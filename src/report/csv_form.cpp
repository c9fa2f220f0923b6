/*
 * Writes the inventory as comma-separated text: the heading, then one row for each variable of
 * each station. append_row adds its cells in the order of the heading's names, and only that
 * position ties a figure to its name, so a change to one needs the same change to the other.
 */
#include <string>
#include <vector>

#include "report/figures.hpp"
#include "report/forms.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

namespace {

constexpr std::string_view heading =
    "station,variable,time_steps,present,missing,missing_percent,gaps,longest_gap,mean_gap,gaps_1,gaps_2,gaps_3,"
    "gaps_4_6,gaps_7_12,gaps_13_24,gaps_25_72,gaps_over_72,fillable_gaps,fillable_steps,left_gaps,left_steps\n";

// None of the cells needs quoting: numbers and the variables' names.
void append_row(std::string& text, std::int32_t station, const surfdat::Variable& variable, const SeriesEntry& entry) {
  const SeriesStats& s = entry.stats;
  std::vector<std::int64_t> figures = {s.time_steps(), s.present(), s.missing()};
  text += concat({std::to_string(station), ",", variable.option_name, ",", joined(figures, ','), ","});
  // The factor 100 turns the share into a percentage: 1 missing of 3 time steps gives tenths(100,
  // 3) = 333, written 33.3.
  text += concat({one_decimal(tenths(s.missing() * 100, s.time_steps())), ","});
  figures = {s.gaps(), s.longest_gap()};
  text += concat({joined(figures, ','), ",", one_decimal(tenths(s.missing(), s.gaps())), ","});
  text += concat({joined(s.gap_bins(), ','), ","});
  if (entry.fill) {
    const gapfill::StretchTally& f = *entry.fill;
    figures = {f.gaps_filled, f.steps_filled, f.gaps_left, f.steps_left};
    text += joined(figures, ',');
  } else {
    // The comma before the first of these four cells is already written, so three more keep the
    // row at 21 cells.
    text += ",,,";
  }
  text += '\n';
}

}  // namespace

std::string csv_form(const Inventory& inventory) {
  std::string text(heading);
  for (const StationEntry& station : inventory.stations) {
    for (std::size_t v = 0; v < variable_count; ++v) {
      append_row(text, station.id, surfdat::variables()[v], station.series[v]);
    }
  }
  return text;
}

}  // namespace palbrex::report
