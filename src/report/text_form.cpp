/*
 * Builds the plain text of an inventory and hands it to the sink in pieces: first the heading with
 * the time stamp lines, then one piece per station, so no more than one station's text is held at
 * a time.
 */
#include <string>

#include "report/figures.hpp"
#include "report/forms.hpp"
#include "report/report_tables.hpp"
#include "textio/run_end.hpp"

namespace palbrex::report {

namespace {

std::string periods_block(const StationEntry& station, const Completeness& completeness) {
  std::string text;
  for (const TextTable& table : period_tables(station, completeness)) {
    text += '\n';
    text += table.lines(2);
  }
  // The note comes once, after the last table, with the same indent of two as the table lines.
  return concat({text, "  ", shortfall_note(completeness), "\n"});
}

}  // namespace

void text_form(const Inventory& inventory, const ReportSink& write) {
  // The name as given, safe to show on a terminal.
  std::string text = concat({"Gap inventory of ", textio::printable(inventory.input_name)});
  text += fill_clause(inventory);
  text += '\n';
  text += time_stamp_lines(inventory);
  write(text);
  for (const StationEntry& station : inventory.stations) {
    text = concat({"\nStation ", std::to_string(station.id), "\n"});
    text += counts_table(station, inventory.subhourly).lines(2);
    text += '\n';
    text += lengths_table(station, inventory).lines(2);
    if (inventory.completeness) text += periods_block(station, *inventory.completeness);
    write(text);
  }
}

}  // namespace palbrex::report
