/*
 * Answers a report request in two stages: an inventory is taken from the input, and once the input
 * is closed the inventory is printed in one of four forms. The forms write through a callback that
 * puts their text on the console's output. A refused header returns its status before any form is
 * printed.
 */
#include "control/report_run.hpp"

#include "control/run_setup.hpp"
#include "report/forms.hpp"
#include "report/take_inventory.hpp"
#include "textio/run_end.hpp"

namespace palbrex::control {

namespace {

// The page shows months unless other periods are asked for.
std::optional<report::CompletenessRequest> completeness_asked(const ReportRequest& request) {
  if (!request.by && request.format != ReportRequest::Format::html) return std::nullopt;
  return report::CompletenessRequest{request.by.value_or(report::PeriodLength::month), request.completeness};
}

void write_report(const report::Inventory& inventory, ReportRequest::Format format, const report::ReportSink& write) {
  switch (format) {
    case ReportRequest::Format::csv:
      return report::csv_form(inventory, write);
    case ReportRequest::Format::json:
      return report::json_form(inventory, write);
    case ReportRequest::Format::html:
      return report::html_form(inventory, write);
    case ReportRequest::Format::text:
      break;
  }
  // Text breaks out of the switch to get here, so a format without a case of its own would print
  // as text too.
  report::text_form(inventory, write);
}

}  // namespace

int run_report(const ReportRequest& request, textio::Console console, textio::Unit& console_err) {
  std::unique_ptr<textio::Unit> input = open_input_named(console, request.input_name);
  report::Inventory inventory;
  // Only a refused header becomes a status here; other exceptions pass to the caller.
  try {
    inventory = report::take_inventory(*input, request.input_name, request.fill, completeness_asked(request),
                                       console_err);
  } catch (const textio::HeaderRefused&) {
    // Its report is on standard error already.
    input->close();
    return textio::exit_program_error;
  }
  input->close();
  write_report(inventory, request.format, [&](std::string_view text) { console.out.put(text); });
  console.out.end_statement();
  return textio::exit_normal;
}

}  // namespace palbrex::control
