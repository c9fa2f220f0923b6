/*
 * Builds lines and tables of plain text from an inventory: the time stamps of the file, and for
 * each station the counts, the gap lengths and the completeness by period. The functions keep no
 * state and only read figures counted before, so they can be called in any order. Nothing is
 * escaped here; the HTML form does that when it turns the same tables into markup.
 */
#include "report/report_tables.hpp"

#include "report/completeness/period_figures.hpp"
#include "report/figures.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::report {

using std::to_string;

namespace {

// A negative number brings its own sign and zero gets none: 3600 gives "+3600 s", -1800 gives
// "-1800 s".
std::string signed_seconds(std::int64_t seconds) { return concat({seconds > 0 ? "+" : "", to_string(seconds), " s"}); }

}  // namespace

std::string time_stamp_lines(const Inventory& inventory) {
  const StepFindings& steps = inventory.steps;
  bool sub = inventory.subhourly;
  std::string text = concat({"Time steps: ", to_string(steps.time_steps), sub ? " (sub-hourly)" : " (hourly)"});
  // The last stamp is read without a check of its own, so it has to be set whenever the first is.
  if (steps.first) {
    text += concat({", first ", stamp_text(*steps.first, sub), ", last ", stamp_text(*steps.last, sub)});
  }
  text += concat({"\nOut of step: ", to_string(steps.out_of_step)});
  if (steps.expected_step) text += concat({" (expected step ", to_string(*steps.expected_step), " s)"});
  if (steps.listed.empty()) return text += '\n';
  text += ", the first:\n";
  TextTable table;
  for (const OutOfStep& s : steps.listed) {
    table.add_row({concat({"time step ", to_string(s.position), ":"}), stamp_text(s.stamp, sub), "after",
                   stamp_text(s.previous, sub), signed_seconds(s.step)});
  }
  return text += table.lines(2);
}

TextTable counts_table(const StationEntry& station, bool sub) {
  TextTable table;
  table.add_row(
      {"variable", "time steps", "present", "missing", "missing %", "gaps", "longest gap", "starts at", "mean gap"});
  // The joint series gets no row here, only in the period tables.
  for (std::size_t v = 0; v < variable_count; ++v) {
    const SeriesStats& s = station.series[v].stats;
    table.add_row({std::string(surfdat::variables()[v].option_name), to_string(s.time_steps()), to_string(s.present()),
                   to_string(s.missing()), one_decimal(tenths(s.missing() * 100, s.time_steps())), to_string(s.gaps()),
                   to_string(s.longest_gap()), s.longest_gap_start() ? stamp_text(*s.longest_gap_start(), sub) : "-",
                   one_decimal(tenths(s.missing(), s.gaps()))});
  }
  return table;
}

TextTable lengths_table(const StationEntry& station, const Inventory& inventory) {
  // A limit given as an empty text counts too: what matters is that one is set. Each series must
  // then have its fill, which is read below without a check.
  const bool with_fill = inventory.hour_limit.has_value();
  TextTable table;
  // The eight labels are written out here and have to match the counts of gap_bins() in number and
  // order.
  std::vector<std::string> heading = {"gap lengths", "1", "2", "3", "4-6", "7-12", "13-24", "25-72", ">72"};
  if (with_fill) {
    // An empty tally serves for the headings, as only the names are wanted. The rows pass the same
    // substitutes flag, so that their columns match the headings.
    for (const FillFigure& figure : fill_figures({}, inventory.substitutes)) heading.emplace_back(figure.heading);
  }
  table.add_row(heading);
  for (std::size_t v = 0; v < variable_count; ++v) {
    const SeriesEntry& entry = station.series[v];
    std::vector<std::string> row = {std::string(surfdat::variables()[v].option_name)};
    for (std::int64_t count : entry.stats.gap_bins()) row.push_back(to_string(count));
    if (with_fill) {
      for (const FillFigure& figure : fill_figures(*entry.fill, inventory.substitutes)) {
        row.push_back(to_string(figure.value));
      }
    }
    table.add_row(row);
  }
  return table;
}

std::vector<TextTable> period_tables(const StationEntry& station, const Completeness& completeness) {
  constexpr std::size_t periods_per_table = 12;
  const std::vector<PeriodSpan>& periods = completeness.periods;
  std::vector<TextTable> tables;
  // Splits the periods into tables of at most 12 columns: 30 periods give tables of 12, 12 and 6,
  // and no periods give no table.
  for (std::size_t start = 0; start < periods.size(); start += periods_per_table) {
    std::size_t end = std::min(start + periods_per_table, periods.size());
    std::vector<std::string> heading = {std::string(name_of(completeness.asked.by))};
    std::vector<std::string> expected = {"expected"};
    std::vector<std::string> absent = {"absent"};
    for (std::size_t p = start; p < end; ++p) {
      heading.push_back(period_label(completeness.asked.by, periods[p].period));
      expected.push_back(to_string(periods[p].expected()));
      absent.push_back(to_string(periods[p].absent));
    }
    // The reference is good for this round only, as the next emplace_back may move the tables.
    TextTable& table = tables.emplace_back();
    table.add_row(heading);
    table.add_row(expected);
    table.add_row(absent);
    // The joint series is always included, so it needs a count for each period just as the
    // variables do.
    for (const NamedSeries& series : named_series(station, true)) {
      std::vector<std::string> row = {std::string(series.name)};
      for (std::size_t p = start; p < end; ++p) {
        PeriodFigures f = figures_of(periods[p], series.entry->period_present[p], completeness.asked.threshold);
        // The mark stands beside the figure, so the decimals stay aligned.
        row.push_back(one_decimal(f.percent_tenths) + (f.meets ? " " : "*"));
      }
      table.add_row(row);
    }
  }
  return tables;
}

// Explains the asterisk of period_tables() and quotes the threshold it was decided by.
std::string shortfall_note(const Completeness& completeness) {
  return concat({"* present in less than ", completeness.asked.threshold.text(), "% of the expected time steps"});
}

}  // namespace palbrex::report
