#pragma once

#include <string>

#include "report/inventory.hpp"

namespace palbrex::report {

// The report as a person reads it in a terminal: the time stamps of the
// file, then one block per station. Lines end in LF.
std::string text_form(const Inventory& inventory);

// One row per station and variable, for scripts and spreadsheets (RFC 4180
// with LF line ends); the fill columns are empty without an hour limit.
std::string csv_form(const Inventory& inventory);

}  // namespace palbrex::report
