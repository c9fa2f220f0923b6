#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/inventory.hpp"
#include "report/take_inventory.hpp"
#include "textio/files.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// What --report asks for.
struct ReportRequest {
  enum class Format { text, csv, json, html };
  std::string input_name;
  report::FillAsked fill;  // what a fill by --limit and --substitute would do
  Format format = Format::text;
  std::optional<report::PeriodLength> by;  // completeness by period
  report::Threshold completeness;
};

// Reads the input once and prints its gap inventory on standard output;
// writes no file. A header the fill would refuse is reported on standard
// error with the status of a refused header. Returns the exit status.
int run_report(const ReportRequest& request, textio::Console console, textio::Unit& console_err);

}  // namespace palbrex::control
