#pragma once

#include <string>

#include "report/inventory.hpp"

namespace palbrex::report {

// The report as a person reads it in a terminal: the time stamps of the
// file, then one block per station. Lines end in LF.
std::string text_form(const Inventory& inventory);

// One row per station and variable, for scripts and spreadsheets (RFC 4180
// with LF line ends); the fill columns are empty without an hour limit.
// With periods counted, one row per station, series and period instead.
std::string csv_form(const Inventory& inventory);

// The whole report as one JSON document, the figures as numbers.
std::string json_form(const Inventory& inventory);

// One page, complete in itself, with the completeness of every series in
// every period as a coloured map, and the tables of the text form. The
// inventory has its periods counted.
std::string html_form(const Inventory& inventory);

}  // namespace palbrex::report
