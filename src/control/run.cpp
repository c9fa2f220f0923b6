#include "control/run.hpp"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "control/command_line.hpp"
#include "control/record_scan.hpp"
#include "control/report_run.hpp"
#include "control/run_settings.hpp"
#include "control/run_setup.hpp"
#include "surfdat/variables.hpp"
#include "textio/files.hpp"
#include "textio/messages.hpp"
#include "textio/os.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

namespace {

// The three console streams of the run.
struct Consoles {
  textio::Unit in;
  textio::Unit out;
  textio::Unit err;

  Consoles(int in_fd, int out_fd, int err_fd)
      : in({.number = textio::unit_no::console_in,
            .name = {},
            .handle = in_fd,
            .owns_handle = false,
            .show_each_statement = false,
            .read_ahead = false}),
        out({.number = textio::unit_no::console_out,
             .name = {},
             .handle = out_fd,
             .owns_handle = false,
             .show_each_statement = true}),
        err({.number = textio::unit_no::error_out,
             .name = {},
             .handle = err_fd,
             .owns_handle = false,
             .show_each_statement = true}) {}
};

// A line on standard error once the run's files are settled: nowhere is
// left to report its failure, which changes nothing of the run.
void write_last_line(int err_fd, const std::string& line) {
  (void)textio::os::write(err_fd, (line + "\n").data(), line.size() + 1);
}

// The warnings of a run, one line each, the ones not kept counted in one.
void write_warnings(int err_fd, const Warnings& warnings) {
  for (const std::string& warning : warnings.first) write_last_line(err_fd, "palbrex: warning: " + warning);
  auto more = warnings.count - static_cast<std::int64_t>(warnings.first.size());
  if (more > 0) {
    write_last_line(err_fd, "palbrex: warning: " + std::to_string(more) + " more filled gaps span absent time steps");
  }
}

// The files of the run put in place as one set (textio::close_together),
// in the order they would be reported: the output, the list file that
// describes it, the change log. The consoles are closed first, so that
// after the first rename nothing can fail but the sync of a directory.
void close_all(RunFiles& files, Consoles& consoles) {
  consoles.out.close();
  consoles.err.close();
  textio::Unit* units[] = {files.output.get(), files.list.get(), files.log.get(), files.input.get()};
  textio::close_together(units);
}

// After a refused header only the list file, which holds the report, is put
// in place; the output and the change log keep what they held.
void close_after_report(RunFiles& files, Consoles& consoles, int err_fd, const textio::HeaderRefused& refused) {
  files.output.reset();
  files.log.reset();
  close_all(files, consoles);
  write_last_line(err_fd, textio::diagnostic_line(textio::Message::header_refused,
                                                  {refused.why(), textio::printable(files.list->name())}));
}

// Lines of the program's own, such as --help, as they are, LF-ended.
void say(textio::Unit& console, std::string_view text) {
  console.put(text);
  console.end_statement();
}

std::string counted(std::int64_t n, std::string_view thing, std::string_view plural = "s") {
  return std::to_string(n) + " " + std::string(thing) + std::string(n == 1 ? "" : plural);
}

// "wind at station 23188: 2 gaps filled (4 time steps), 1 left as they
// were (7 time steps); wrote out.dat and out.dat.lst"; several series are
// counted together. A run that substitutes counts those gaps apart: "2 gaps
// filled (4 time steps), 1 substituted (30 time steps), 1 left ...".
std::string summary_line(const RunSettings& settings, const std::vector<surfdat::Series>& series,
                         const StretchTally& tally) {
  std::string what = series.size() == 1 ? std::string(surfdat::variable(series[0].var_type).option_name) +
                                              " at station " + std::to_string(series[0].stn_id)
                                        : counted(static_cast<std::int64_t>(series.size()), "series", "");
  std::string line = "palbrex: " + what + ": " + counted(tally.gaps_filled, "gap") + " filled (" +
                     counted(tally.steps_filled, "time step") + "), ";
  if (settings.substitution_asked()) {
    line += std::to_string(tally.gaps_substituted) + " substituted (" + counted(tally.steps_substituted, "time step") +
            "), ";
  }
  line += std::to_string(tally.gaps_left) + " left as they were (" + counted(tally.steps_left, "time step") + "); wrote " +
                     (settings.output_name == textio::standard_stream_name ? std::string("standard output")
                                                                           : textio::printable(settings.output_name));
  if (settings.log_name.empty()) {
    line += " and " + textio::printable(settings.list_name);
  } else {
    line += ", " + textio::printable(settings.list_name) + " and " + textio::printable(settings.log_name);
  }
  return line;
}

// Help, version, a usage error and the gap report end the run at once;
// returns their status, or nothing for a fill.
std::optional<int> answer_at_once(const CommandLine& command, Consoles& consoles) {
  switch (command.action) {
    case CommandLine::Action::help:
      say(consoles.out, usage_text());
      consoles.out.close();
      return textio::exit_normal;
    case CommandLine::Action::version:
      say(consoles.out, version_line());
      consoles.out.close();
      return textio::exit_normal;
    case CommandLine::Action::usage_error:
      say(consoles.err, "palbrex: " + command.error + "\nTry 'palbrex --help' for more information.\n");
      consoles.err.close();
      return exit_usage;
    case CommandLine::Action::report: {
      int status = run_report(command.report, {consoles.in, consoles.out}, consoles.err);
      consoles.out.close();
      consoles.err.close();
      return status;
    }
    case CommandLine::Action::dialogue:
    case CommandLine::Action::run:
      break;
  }
  return std::nullopt;
}

// The fill, its answers from the dialogue or from the command line.
int fill(const CommandLine& command, Consoles& consoles, int err_fd) {
  bool dialogue = command.action == CommandLine::Action::dialogue;
  textio::Console console{consoles.in, consoles.out};
  RunSettings settings;
  RunFiles files;
  std::vector<surfdat::Series> series;
  ScanResult scanned;
  try {
    if (dialogue) {
      run_dialogue(console, settings, files);
    } else {
      settings = command.settings;
      open_run(console, settings, files);
    }
    series = plan_series(settings, files);
    write_summary(*files.list, settings, series);
    scanned = record_scan(series, settings, files, dialogue ? consoles.out : consoles.err);
    if (settings.substitution_asked()) write_fill_totals(*files.list, scanned.tally);
  } catch (const textio::HeaderRefused& refused) {
    // A report in the list file: the run stops as at its normal end, with
    // the status of a failed run.
    close_after_report(files, consoles, err_fd, refused);
    return textio::exit_program_error;
  }
  close_all(files, consoles);
  // Every file is in place: the run has done its work whatever becomes of
  // the warnings and the summary.
  if (!dialogue && !command.quiet) {
    write_warnings(err_fd, scanned.warnings);
    write_last_line(err_fd, summary_line(settings, series, scanned.tally));
  }
  return textio::exit_normal;
}

}  // namespace

int run_palbrex(std::span<const std::string> arguments, int in_fd, int out_fd, int err_fd) {
  Consoles consoles(in_fd, out_fd, err_fd);
  textio::report_memory_failures();
  try {
    CommandLine command = parse_command_line(arguments);
    if (std::optional<int> status = answer_at_once(command, consoles)) return *status;
    return fill(command, consoles, err_fd);
  } catch (const textio::RunEnd& end) {
    write_last_line(err_fd, end.diagnostic());
    return end.status();
  } catch (const std::bad_alloc&) {
    write_last_line(err_fd, textio::memory_diagnostic());
    return textio::message_text(textio::Message::not_enough_memory).status;
  }
}

}  // namespace palbrex::control
