#pragma once

#include <memory>

#include "control/run_settings.hpp"
#include "textio/files.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::control {

// The three files of a run, open for its whole length.
struct RunFiles {
  std::unique_ptr<textio::Unit> input;   // unit 9, read only
  std::unique_ptr<textio::Unit> output;  // unit 10
  std::unique_ptr<textio::Unit> list;    // unit 7
};

// The list file's name: the output name up to its last non-blank character,
// then ".lst", blank-padded to 80. A name that would not fit in 80
// characters ends the run, so the list file can never take the output's
// name by being cut.
textio::FixedText<80> form_list_name(const textio::FixedText<80>& output_name);

// The dialogue: asks for the five answers, opening each file as soon as it
// is named, and writes the run summary at the head of the list file.
void run_setup(textio::Console console, RunSettings& settings, RunFiles& files);

}  // namespace palbrex::control
