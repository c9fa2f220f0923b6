/*
 * Writes the inventory as comma-separated rows, in one of two layouts: a row per station and
 * variable, or, when periods were counted, a row per station, series and period. csv_form writes
 * the matching heading first, then gathers each station's rows in one string and hands it to the
 * sink before going on. Cells are matched to headings by order alone, so a column added to a
 * heading needs its cell at the same place in the row function.
 */
#include <string>
#include <vector>

#include "report/completeness/period_figures.hpp"
#include "report/completeness/period_texts.hpp"
#include "report/figures.hpp"
#include "report/forms.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

namespace {

// The columns of a row, the bins' and the fill figures' named where every
// form takes them.
std::string heading(bool substitutes) {
  std::string text = "station,variable,time_steps,present,missing,missing_percent,gaps,longest_gap,mean_gap";
  for (std::string_view bin : gap_bin_names) text += concat({",", bin});
  // An empty tally will do, as only the names are used. Taking them from fill_figures with the
  // same substitutes flag as the rows keeps both equally wide.
  for (const FillFigure& figure : fill_figures({}, substitutes)) text += concat({",", figure.name});
  return text + "\n";
}

constexpr std::string_view period_heading =
    "station,variable,period,first,last,expected,present,absent,percent,meets\n";

// None of the cells needs quoting: numbers, times and the variables' names.
void append_row(std::string& text, std::int32_t station, const surfdat::Variable& variable, const SeriesEntry& entry,
                bool substitutes) {
  const SeriesStats& s = entry.stats;
  std::vector<std::int64_t> figures = {s.time_steps(), s.present(), s.missing()};
  text += concat({std::to_string(station), ",", variable.option_name, ",", joined(figures, ','), ","});
  // The first figure times 100 makes tenths of a percent: 229 missing of 1000 gives 229, written
  // "22.9".
  text += concat({one_decimal(tenths(s.missing() * 100, s.time_steps())), ","});
  figures = {s.gaps(), s.longest_gap()};
  text += concat({joined(figures, ','), ",", one_decimal(tenths(s.missing(), s.gaps())), ","});
  text += concat({joined(s.gap_bins(), ','), ","});
  // Without a fill the empty tally still sets the number of columns; the loop then writes the
  // commas but no values, so that "not asked" differs from 0.
  std::vector<FillFigure> fill = fill_figures(entry.fill.value_or(gapfill::StretchTally{}), substitutes);
  for (std::size_t i = 0; i < fill.size(); ++i) {
    if (i > 0) text += ',';
    if (entry.fill) text += std::to_string(fill[i].value);
  }
  text += '\n';
}

void append_period_rows(std::string& text, const StationEntry& station, const Completeness& completeness,
                        const std::vector<PeriodTexts>& texts) {
  std::string station_id = std::to_string(station.id);
  // All periods of one series come before the next series. The index p reads the span, the present
  // count and the texts alike, so the three must keep the same order and length.
  for (const NamedSeries& series : named_series(station, true)) {
    for (std::size_t p = 0; p < completeness.periods.size(); ++p) {
      PeriodFigures f =
          figures_of(completeness.periods[p], series.entry->period_present[p], completeness.asked.threshold);
      std::vector<std::int64_t> counts = {f.expected, f.present, f.absent};
      text += concat({station_id, ",", series.name, ",", texts[p].label, ",", texts[p].first, ",", texts[p].last, ",",
                      joined(counts, ','), ",", one_decimal(f.percent_tenths), ",", f.meets ? "yes" : "no", "\n"});
    }
  }
}

}  // namespace

void csv_form(const Inventory& inventory, const ReportSink& write) {
  if (inventory.completeness) {
    write(period_heading);
  } else {
    write(heading(inventory.substitutes));
  }
  std::vector<PeriodTexts> texts;
  // Made before the loop because the periods are those of the file, the same for every station.
  if (inventory.completeness) texts = period_texts(*inventory.completeness);
  for (const StationEntry& station : inventory.stations) {
    std::string text;
    if (inventory.completeness) {
      append_period_rows(text, station, *inventory.completeness, texts);
    } else {
      for (std::size_t v = 0; v < variable_count; ++v) {
        append_row(text, station.id, surfdat::variables()[v], station.series[v], inventory.substitutes);
      }
    }
    write(text);
  }
}

}  // namespace palbrex::report
