/*
 * Builds the report as one HTML page and hands it to the sink in pieces, in page order: head and
 * legend, heat map, one section per station, closing tags. The tables are those of the text form,
 * turned into HTML cell by cell, so their figures are laid out in one place. The inventory must
 * have its completeness set, since the page reads it without a check.
 */
#include <string>

#include "report/figures.hpp"
#include "report/forms.hpp"
#include "report/html/heat_map.hpp"
#include "report/html/html_text.hpp"
#include "report/report_tables.hpp"
#include "textio/run_end.hpp"

namespace palbrex::report {

namespace {

// Everything the page needs is in it: no script, no font or style from
// elsewhere, so it opens offline and can be mailed.
constexpr std::string_view style = R"(<style>
body { font-family: sans-serif; font-size: 14px; color: #111; margin: 16px; }
h1 { font-size: 20px; }
h2 { font-size: 16px; margin-top: 28px; }
pre { font-size: 13px; }
svg.map, svg.legend { display: block; }
svg text { font-size: 11px; fill: #111; }
svg text.year { font-weight: bold; }
svg text.part, svg text.tick { font-size: 10px; text-anchor: middle; }
svg text.station { font-weight: bold; }
svg line.year { stroke: #999; stroke-width: 1; }
svg line.tick { stroke: #111; }
rect.short { stroke: #000; stroke-width: 1; }
rect.inner { fill: none; stroke: #fff; stroke-width: 1; pointer-events: none; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { padding: 1px 8px; text-align: right; white-space: pre; }
th:first-child, td:first-child { text-align: left; }
tr:first-child td { font-weight: bold; border-bottom: 1px solid #999; }
td.short { background: #eee; font-weight: bold; }
</style>
)";

// A table of the text form, its first row the heading; a cell that holds
// the shortfall mark is shown in bold.
std::string html_table(const TextTable& table) {
  std::string html = "<table>\n";
  for (const auto& row : table.rows()) {
    html += "<tr>";
    for (const std::string& cell : row) {
      // The mark is the last character period_tables() gives a percent below the threshold, as in
      // "87.3*"; a percent that meets it ends in a blank and stays plain. The mark is kept in the
      // cell, for the note under the tables to explain.
      bool short_cell = cell.ends_with('*');
      html += concat({short_cell ? "<td class=\"short\">" : "<td>", html_escaped(cell), "</td>"});
    }
    html += "</tr>\n";
  }
  return html + "</table>\n";
}

// The counts and gap lengths come first, then as many period tables as the periods need, and last
// the note on the mark.
std::string station_section(const StationEntry& station, const Inventory& inventory) {
  std::string html = concat({"<h2>Station ", std::to_string(station.id), "</h2>\n"});
  html += html_table(counts_table(station, inventory.subhourly));
  html += html_table(lengths_table(station, inventory));
  const Completeness& completeness = *inventory.completeness;
  for (const TextTable& table : period_tables(station, completeness)) html += html_table(table);
  return html + concat({"<p>", html_escaped(shortfall_note(completeness)), "</p>\n"});
}

}  // namespace

void html_form(const Inventory& inventory, const ReportSink& write) {
  const Completeness& completeness = *inventory.completeness;
  // Escaping comes last, on the printable form, because the name goes into the markup as it is
  // here, in the title and in the heading.
  std::string name = html_escaped(textio::printable(inventory.input_name));
  std::string html =
      concat({"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Completeness of ", name,
              "</title>\n", style, "</head>\n<body>\n<h1>Completeness of ", name, "</h1>\n"});
  std::string limit = fill_clause(inventory);
  html += concat({"<pre>", html_escaped(time_stamp_lines(inventory)), "</pre>\n"});
  html += concat({"<p>Each cell: the share of a period's expected time steps in which the value is present, as read ",
                  "(before any fill), by ", name_of(completeness.asked.by), "; a station's joint row counts the ",
                  "time steps with wind speed, wind direction and temperature all present. Outlined: below ",
                  completeness.asked.threshold.text(), "%. Hover over a cell for its figures.</p>\n"});
  html += legend_svg(completeness);
  // The map writes to the same sink itself, so what was built before it has to go out first.
  write(html);
  heat_map_svg(inventory, write);
  write(concat({"<h2>Gap inventory", limit, "</h2>\n"}));
  // Each section is written as soon as it is built, so the sections are not all held in memory at
  // once.
  for (const StationEntry& station : inventory.stations) write(station_section(station, inventory));
  write("</body>\n</html>\n");
}

}  // namespace palbrex::report
