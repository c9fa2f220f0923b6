#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "control/run_settings.hpp"
#include "textio/files.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The files of a run, open for its whole length.
struct RunFiles {
  std::unique_ptr<textio::Unit> input;   // unit 9, read only
  std::unique_ptr<textio::Unit> output;  // unit 10
  std::unique_ptr<textio::Unit> list;    // unit 7
  std::unique_ptr<textio::Unit> log;     // unit 11, the change log, when asked for
};

// The list file's name: the output name up to its last non-blank character,
// then ".lst".
std::string form_list_name(std::string_view output_name);

// The dialogue: asks for the five answers, opening each file as soon as it
// is named, and writes the run summary at the head of the list file.
void run_dialogue(textio::Console console, RunSettings& settings, RunFiles& files);

// The same start from answers given all at once: the files opened in the
// dialogue's order, then the change log, then the run summary.
void open_run(textio::Console console, const RunSettings& settings, RunFiles& files);

}  // namespace palbrex::control
