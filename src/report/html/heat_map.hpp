#pragma once

#include <string>

#include "report/forms.hpp"
#include "report/inventory.hpp"

namespace palbrex::report {

// The completeness of every series in every period as an inline SVG
// picture: a row per station and series, a column per period, each cell
// coloured by its percent present and outlined when below the threshold,
// its figures in its <title>. The inventory has its periods counted.
void heat_map_svg(const Inventory& inventory, const ReportSink& write);

// The key to the colours and the outline.
std::string legend_svg(const Completeness& completeness);

}  // namespace palbrex::report
