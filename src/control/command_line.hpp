#pragma once

#include <span>
#include <string>
#include <string_view>

#include "control/fill_options.hpp"
#include "control/report_run.hpp"
#include "control/run_settings.hpp"

namespace palbrex::control {

// The exit status of a command line that cannot be taken.
inline constexpr int exit_usage = 2;

// What the arguments ask for. With none the run is the dialogue; with any,
// every answer comes from them.
struct CommandLine {
  enum class Action { dialogue, run, report, help, version, usage_error };
  Action action = Action::dialogue;
  RunSettings settings;  // for run: every answer, the list name formed or given
  ReportRequest report;  // for report
  FillOptions fill;      // for both, as given
  bool quiet = false;
  std::string error;  // for usage_error: what is wrong, without the program's name
};

// The arguments after the program's name.
CommandLine parse_command_line(std::span<const std::string> arguments);

// The text of --help.
std::string_view usage_text();

// The text of --version.
std::string_view version_line();

}  // namespace palbrex::control
