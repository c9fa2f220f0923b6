#include "control/report_run.hpp"

#include "report/forms.hpp"
#include "report/take_inventory.hpp"
#include "textio/run_end.hpp"

namespace palbrex::control {

int run_report(const ReportRequest& request, textio::Console console, textio::Unit& console_err) {
  std::unique_ptr<textio::Unit> input =
      request.input_name == textio::standard_stream_name
          ? textio::open_standard_input(textio::unit_no::input)
          : textio::open_named(textio::unit_no::input, request.input_name, textio::OpenStatus::old_file, console, {});
  report::Inventory inventory;
  try {
    inventory = report::take_inventory(*input, request.input_name, request.hour_limit, console_err);
  } catch (const textio::HeaderRefused&) {
    // Its report is on standard error already.
    input->close();
    return textio::exit_program_error;
  }
  input->close();
  console.out.put(request.format == ReportRequest::Format::csv ? report::csv_form(inventory)
                                                               : report::text_form(inventory));
  console.out.end_statement();
  return textio::exit_normal;
}

}  // namespace palbrex::control
