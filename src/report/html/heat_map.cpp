#include "report/html/heat_map.hpp"

#include <string>
#include <vector>

#include "report/completeness/period_figures.hpp"
#include "report/figures.hpp"
#include "report/html/colour_scale.hpp"

namespace palbrex::report {

namespace {

using std::to_string;

// Sizes in pixels, chosen so that 120 rows of 120 months read well on a
// screen of 1600 pixels: the cells small, the labels at least 10 pixels.
constexpr int row_height = 14;
constexpr int station_gap = 6;
constexpr int label_width = 130;  // station and variable names
constexpr int axis_height = 34;   // years, then months or quarters

int column_width(PeriodLength by) {
  switch (by) {
    case PeriodLength::month:
      return 12;
    case PeriodLength::quarter:
      return 26;
    case PeriodLength::year:
      break;
  }
  return 40;
}

// The label below the year: the month's initial, or the quarter.
std::string part_label(PeriodLength by, std::int64_t period) {
  std::int32_t part = part_of_period(by, period);
  if (by == PeriodLength::quarter) return concat({"Q", to_string(part)});
  if (by == PeriodLength::month) return std::string(1, "JFMAMJJASOND"[part - 1]);
  return "";
}

std::string text_at(int x, int y, std::string_view cls, std::string_view text) {
  return concat({"<text class=\"", cls, "\" x=\"", to_string(x), "\" y=\"", to_string(y), "\">", text, "</text>\n"});
}

// The years over the columns, each where its first column is, with a line
// down the picture where a year starts; below them, each column's part.
std::string axis(const Completeness& completeness, int width, int height) {
  PeriodLength by = completeness.asked.by;
  std::string svg;
  std::int64_t year_before = 0;
  for (std::size_t p = 0; p < completeness.periods.size(); ++p) {
    std::int64_t period = completeness.periods[p].period;
    std::int64_t year = year_of_period(by, period);
    int x = label_width + static_cast<int>(p) * width;
    if (p == 0 || year != year_before) {
      svg += text_at(x, 13, "year", to_string(year));
      svg += concat({"<line class=\"year\" x1=\"", to_string(x), "\" y1=\"16\" x2=\"", to_string(x), "\" y2=\"",
                     to_string(height), "\"/>\n"});
    }
    year_before = year;
    if (by != PeriodLength::year) svg += text_at(x + width / 2, axis_height - 4, "part", part_label(by, period));
  }
  return svg;
}

// What the cells of a column share.
struct Column {
  std::string x;        // of its cells
  std::string inner_x;  // of the outline inside a cell below the threshold
  std::string label;    // its period
};

std::vector<Column> columns(const Completeness& completeness, int width) {
  std::vector<Column> all;
  for (std::size_t p = 0; p < completeness.periods.size(); ++p) {
    int x = label_width + static_cast<int>(p) * width;
    all.push_back(
        {to_string(x), to_string(x + 1), period_label(completeness.asked.by, completeness.periods[p].period)});
  }
  return all;
}

// One cell, appended to `svg`: the many cells of a page are written
// straight into it, piece by piece.
void append_cell(std::string& svg, const Column& column, const PeriodFigures& f, std::string_view y_and_size,
                 std::string_view inner_y_and_size, std::string_view series_name) {
  svg += f.meets ? "<rect class=\"cell\" x=\"" : "<rect class=\"cell short\" x=\"";
  svg += column.x;
  svg += y_and_size;
  svg += scale_colour(f.percent_tenths);
  svg += "\"><title>";
  svg += series_name;
  svg += ' ';
  svg += column.label;
  svg += ": ";
  svg += one_decimal(f.percent_tenths);
  svg += "% (";
  svg += to_string(f.present);
  svg += " of ";
  svg += to_string(f.expected);
  svg += ")</title></rect>";
  // Below the threshold: a white line inside the cell's black one, seen on
  // every colour of the scale.
  if (!f.meets) {
    svg += "<rect class=\"inner\" x=\"";
    svg += column.inner_x;
    svg += inner_y_and_size;
  }
  svg += '\n';
}

}  // namespace

void heat_map_svg(const Inventory& inventory, const ReportSink& write) {
  const Completeness& completeness = *inventory.completeness;
  int width = column_width(completeness.asked.by);
  std::size_t rows = variable_count + 1;
  int station_height = static_cast<int>(rows) * row_height + station_gap;
  int map_width = label_width + static_cast<int>(completeness.periods.size()) * width;
  int map_height = axis_height + static_cast<int>(inventory.stations.size()) * station_height;

  std::string svg = concat({"<svg class=\"map\" width=\"", to_string(map_width), "\" height=\"", to_string(map_height),
                            "\" viewBox=\"0 0 ", to_string(map_width), " ", to_string(map_height), "\">\n"});
  svg += axis(completeness, width, map_height);
  write(svg);
  std::vector<Column> all = columns(completeness, width);
  int y = axis_height;
  for (const StationEntry& station : inventory.stations) {
    std::string id = to_string(station.id);
    svg = text_at(2, y + row_height - 3, "station", id);
    for (const NamedSeries& series : named_series(station, true)) {
      svg += text_at(54, y + row_height - 3, "series", series.name);
      std::string name = concat({id, " ", series.name});
      std::string y_and_size = concat({"\" y=\"", to_string(y), "\" width=\"", to_string(width - 1), "\" height=\"",
                                       to_string(row_height - 1), "\" fill=\""});
      std::string inner_y_and_size = concat({"\" y=\"", to_string(y + 1), "\" width=\"", to_string(width - 3),
                                             "\" height=\"", to_string(row_height - 3), "\"/>"});
      for (std::size_t p = 0; p < all.size(); ++p) {
        PeriodFigures f =
            figures_of(completeness.periods[p], series.entry->period_present[p], completeness.asked.threshold);
        append_cell(svg, all[p], f, y_and_size, inner_y_and_size, name);
      }
      y += row_height;
    }
    y += station_gap;
    write(svg);
  }
  write("</svg>\n");
}

std::string legend_svg(const Completeness& completeness) {
  constexpr int bar_width = 400;
  constexpr int bar_left = 10;
  std::string svg = "<svg class=\"legend\" width=\"640\" height=\"52\" viewBox=\"0 0 640 52\">\n";
  // The bar: one slice per percent.
  for (int percent = 0; percent < 100; ++percent) {
    svg +=
        concat({"<rect x=\"", to_string(bar_left + percent * bar_width / 100), "\" y=\"4\" width=\"",
                to_string(bar_width / 100 + 1), "\" height=\"16\" fill=\"", scale_colour(percent * 10 + 5), "\"/>\n"});
  }
  for (int percent = 0; percent <= 100; percent += 25) {
    int x = bar_left + percent * bar_width / 100;
    svg += concat({"<line class=\"tick\" x1=\"", to_string(x), "\" y1=\"20\" x2=\"", to_string(x), "\" y2=\"25\"/>\n"});
    svg += text_at(x, 37, "tick", concat({to_string(percent), "%"}));
  }
  std::string threshold = completeness.asked.threshold.text();
  int sample_x = bar_left + bar_width + 30;
  svg += concat({"<rect class=\"sample short\" x=\"", to_string(sample_x),
                 "\" y=\"5\" width=\"11\" height=\"13\" fill=\"", scale_colour(800), "\"/><rect class=\"inner\" x=\"",
                 to_string(sample_x + 1), "\" y=\"6\" width=\"9\" height=\"11\"/>\n"});
  svg += text_at(sample_x + 18, 16, "note", concat({"below ", threshold, "% present"}));
  return svg + "</svg>\n";
}

}  // namespace palbrex::report
