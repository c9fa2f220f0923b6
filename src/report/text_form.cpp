/*
 * Builds the report for a terminal: a title, the findings on the time stamps, then two tables per
 * station, one of counts and one of gap lengths. Each table is collected in a TextTable first,
 * because its column widths depend on all its rows. The inventory's hour limit decides whether the
 * fill columns appear, and its subhourly flag whether stamps show their seconds.
 */
#include <string>
#include <vector>

#include "report/figures.hpp"
#include "report/forms.hpp"
#include "report/text_table.hpp"
#include "surfdat/variables.hpp"
#include "textio/run_end.hpp"

namespace palbrex::report {

namespace {

using std::to_string;

// to_string brings the minus itself, so only the plus is added: 7200 gives "+7200 s", -3600 gives
// "-3600 s" and 0 gives "0 s".
std::string signed_seconds(std::int64_t seconds) { return concat({seconds > 0 ? "+" : "", to_string(seconds), " s"}); }

std::string time_stamp_lines(const Inventory& inventory) {
  const StepFindings& steps = inventory.steps;
  bool sub = inventory.subhourly;
  std::string text = concat({"Time steps: ", to_string(steps.time_steps), sub ? " (sub-hourly)" : " (hourly)"});
  // StepCheck sets first and last from the same first time step, so testing one covers both; a
  // file without time steps has neither.
  if (steps.first) {
    text += concat({", first ", stamp_text(*steps.first, sub), ", last ", stamp_text(*steps.last, sub)});
  }
  text += concat({"\nOut of step: ", to_string(steps.out_of_step)});
  // A sub-hourly file in which no step went forward has no expected step.
  if (steps.expected_step) text += concat({" (expected step ", to_string(*steps.expected_step), " s)"});
  if (steps.listed.empty()) return text += '\n';
  // The count above covers all findings, while at most StepCheck::listed_count of them are listed
  // here.
  text += ", the first:\n";
  TextTable table;
  for (const OutOfStep& s : steps.listed) {
    table.add_row({concat({"time step ", to_string(s.position), ":"}), stamp_text(s.stamp, sub), "after",
                   stamp_text(s.previous, sub), signed_seconds(s.step)});
  }
  return text += table.lines(2);
}

std::string counts_table(const StationEntry& station, bool sub) {
  TextTable table;
  table.add_row(
      {"variable", "time steps", "present", "missing", "missing %", "gaps", "longest gap", "starts at", "mean gap"});
  for (std::size_t v = 0; v < variable_count; ++v) {
    const SeriesStats& s = station.series[v].stats;
    // A series without gaps shows "-" for the start and 0.0 for the mean, as tenths gives 0 for a
    // zero denominator. With 8 missing steps in 3 gaps the mean is 2.7.
    table.add_row({std::string(surfdat::variables()[v].option_name), to_string(s.time_steps()), to_string(s.present()),
                   to_string(s.missing()), one_decimal(tenths(s.missing() * 100, s.time_steps())), to_string(s.gaps()),
                   to_string(s.longest_gap()), s.longest_gap_start() ? stamp_text(*s.longest_gap_start(), sub) : "-",
                   one_decimal(tenths(s.missing(), s.gaps()))});
  }
  return table.lines(2);
}

std::string lengths_table(const StationEntry& station, bool with_fill) {
  TextTable table;
  // The labels follow the bounds in gap_bin_upper, in the same order; a change to the bins must be
  // made here too.
  std::vector<std::string> heading = {"gap lengths", "1", "2", "3", "4-6", "7-12", "13-24", "25-72", ">72"};
  if (with_fill) heading.insert(heading.end(), {"filled gaps", "filled steps", "left gaps", "left steps"});
  table.add_row(heading);
  for (std::size_t v = 0; v < variable_count; ++v) {
    const SeriesEntry& entry = station.series[v];
    std::vector<std::string> row = {std::string(surfdat::variables()[v].option_name)};
    for (std::int64_t count : entry.stats.gap_bins()) row.push_back(to_string(count));
    if (with_fill) {
      // with_fill stands for the inventory's hour limit, and take_inventory sets fill for every
      // series when there is one, so the optional holds a value here.
      const gapfill::StretchTally& f = *entry.fill;
      for (std::int64_t figure : {f.gaps_filled, f.steps_filled, f.gaps_left, f.steps_left}) {
        row.push_back(to_string(figure));
      }
    }
    table.add_row(row);
  }
  return table.lines(2);
}

}  // namespace

std::string text_form(const Inventory& inventory) {
  // The name as given, safe to show on a terminal.
  std::string text = concat({"Gap inventory of ", textio::printable(inventory.input_name)});
  if (inventory.hour_limit)
    text += concat({", with what hour limit ", to_string(*inventory.hour_limit), " would fill"});
  text += '\n';
  text += time_stamp_lines(inventory);
  for (const StationEntry& station : inventory.stations) {
    text += concat({"\nStation ", to_string(station.id), "\n"});
    text += counts_table(station, inventory.subhourly);
    text += '\n';
    text += lengths_table(station, inventory.hour_limit.has_value());
  }
  return text;
}

}  // namespace palbrex::report
