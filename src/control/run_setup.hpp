#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_settings.hpp"
#include "gapfill/stretch_tally.hpp"
#include "surfdat/prochd.hpp"
#include "textio/files.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::control {

// The files of a run, open for its whole length.
struct RunFiles {
  std::unique_ptr<textio::Unit> input;   // unit 9, read only
  std::unique_ptr<textio::Unit> output;  // unit 10
  std::unique_ptr<textio::Unit> list;    // unit 7
  std::unique_ptr<textio::Unit> log;     // unit 11, the change log, when asked for
  // The input's header once more, when it was read from a pipe to learn
  // the stations: the run reads the header from here, then the input on.
  std::unique_ptr<textio::Unit> header;
};

// The list file's name: the output name up to its last non-blank character,
// then ".lst".
std::string form_list_name(std::string_view output_name);

// The input named on the command line, read only: "-" is standard input.
std::unique_ptr<textio::Unit> open_input_named(textio::Console console, std::string_view name);

// The dialogue: asks for the five answers, opening each file as soon as it
// is named.
void run_dialogue(textio::Console console, RunSettings& settings, RunFiles& files);

// The same start from answers given all at once: the files opened in the
// dialogue's order, then the change log.
void open_run(textio::Console console, const RunSettings& settings, RunFiles& files);

// The series of the run: every station given (or, for none, every station
// of the header, which is then read once more) with every variable given.
std::vector<surfdat::Series> plan_series(const RunSettings& settings, RunFiles& files);

// The run summary at the head of the list file. With one series it names
// its station and variable; with several, every station and variable.
void write_summary(textio::Unit& list, const RunSettings& settings, const std::vector<surfdat::Series>& series);

// After the last stretch of a run that substitutes, what became of the
// gaps: interpolated, substituted and left, with their missing time steps.
void write_fill_totals(textio::Unit& list, const gapfill::StretchTally& tally);

}  // namespace palbrex::control
