#include "control/run.hpp"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "control/record_scan.hpp"
#include "control/run_settings.hpp"
#include "control/run_setup.hpp"
#include "textio/files.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

namespace {

void write_diagnostic(int err_fd, const std::string& diagnostic) {
  std::string text = diagnostic + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(err_fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to say it
    done += static_cast<std::size_t>(n);
  }
}

// The files of the run, closed in the order they would be reported.
void close_all(RunFiles& files, textio::Unit& console_out) {
  for (auto* unit : {files.output.get(), files.list.get(), files.input.get()}) {
    if (unit != nullptr) unit->close();
  }
  console_out.close();
}

}  // namespace

int run_palbrex(int in_fd, int out_fd, int err_fd) {
  textio::Unit console_in(
      {.number = textio::unit_no::console_in, .name = {}, .fd = in_fd, .owns_fd = false, .show_each_statement = false});
  textio::Unit console_out({.number = textio::unit_no::console_out,
                            .name = {},
                            .fd = out_fd,
                            .owns_fd = false,
                            .show_each_statement = true});
  textio::report_memory_failures();
  try {
    RunSettings settings;
    RunFiles files;
    int status = textio::exit_normal;
    try {
      run_setup({console_in, console_out}, settings, files);
      record_scan(settings, files, console_out);
    } catch (const textio::HeaderRefused&) {
      // The report is in the list file: the run stops as at its normal end,
      // with the status of a failed run.
      status = textio::exit_program_error;
    }
    close_all(files, console_out);
    return status;
  } catch (const textio::RunEnd& end) {
    write_diagnostic(err_fd, end.diagnostic());
    return end.status();
  } catch (const std::bad_alloc&) {
    write_diagnostic(err_fd, textio::memory_diagnostic());
    return textio::message_text(textio::Message::not_enough_memory).status;
  }
}

}  // namespace palbrex::control
