#pragma once

#include <functional>
#include <string_view>

#include "report/inventory.hpp"

namespace palbrex::report {

// Where a form writes its text, a piece at a time (a station's, say), so
// that a long report is never held whole.
using ReportSink = std::function<void(std::string_view)>;

// The report as a person reads it in a terminal: the time stamps of the
// file, then one block per station. Lines end in LF.
void text_form(const Inventory& inventory, const ReportSink& write);

// One row per station and variable, for scripts and spreadsheets (RFC 4180
// with LF line ends); the fill columns are empty without fill rules
// (--limit or --substitute).
// With periods counted, one row per station, series and period instead.
void csv_form(const Inventory& inventory, const ReportSink& write);

// The whole report as one JSON document, the figures as numbers.
void json_form(const Inventory& inventory, const ReportSink& write);

// One page, complete in itself, with the completeness of every series in
// every period as a coloured map, and the tables of the text form. The
// inventory has its periods counted.
void html_form(const Inventory& inventory, const ReportSink& write);

}  // namespace palbrex::report
