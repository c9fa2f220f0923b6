#include "control/run.hpp"

#include <new>
#include <string>

#include "control/record_scan.hpp"
#include "control/run_settings.hpp"
#include "control/run_setup.hpp"
#include "textio/files.hpp"
#include "textio/messages.hpp"
#include "textio/os.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

namespace {

void write_diagnostic(int err_fd, const std::string& diagnostic) {
  // Nowhere left to say it when this fails.
  (void)textio::os::write(err_fd, (diagnostic + "\n").data(), diagnostic.size() + 1);
}

// The files of the run, closed in the order they would be reported: the
// output is in place before the list file that describes it. Every buffer is
// written out first, so a write that fails puts no file in place.
void close_all(RunFiles& files, textio::Unit& console_out) {
  const auto units = {files.output.get(), files.list.get(), files.input.get()};
  for (auto* unit : units) {
    if (unit != nullptr) unit->write_out();
  }
  for (auto* unit : units) {
    if (unit != nullptr) unit->close();
  }
  console_out.close();
}

// After a refused header only the list file, which holds the report, is put
// in place; the output keeps what it held.
void close_after_report(RunFiles& files, textio::Unit& console_out, int err_fd) {
  files.output.reset();
  close_all(files, console_out);
  write_diagnostic(err_fd,
                   textio::diagnostic_line(textio::Message::header_refused, {textio::printable(files.list->name())}));
}

}  // namespace

int run_palbrex(int in_fd, int out_fd, int err_fd) {
  textio::Unit console_in({.number = textio::unit_no::console_in,
                           .name = {},
                           .handle = in_fd,
                           .owns_handle = false,
                           .show_each_statement = false,
                           .read_ahead = false});
  textio::Unit console_out({.number = textio::unit_no::console_out,
                            .name = {},
                            .handle = out_fd,
                            .owns_handle = false,
                            .show_each_statement = true});
  textio::report_memory_failures();
  try {
    RunSettings settings;
    RunFiles files;
    try {
      run_setup({console_in, console_out}, settings, files);
      record_scan(settings, files, console_out);
    } catch (const textio::HeaderRefused&) {
      // A report in the list file: the run stops as at its normal end, with
      // the status of a failed run.
      close_after_report(files, console_out, err_fd);
      return textio::exit_program_error;
    }
    close_all(files, console_out);
    return textio::exit_normal;
  } catch (const textio::RunEnd& end) {
    write_diagnostic(err_fd, end.diagnostic());
    return end.status();
  } catch (const std::bad_alloc&) {
    write_diagnostic(err_fd, textio::memory_diagnostic());
    return textio::message_text(textio::Message::not_enough_memory).status;
  }
}

}  // namespace palbrex::control
