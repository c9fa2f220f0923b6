/*
 * Takes a run from its answers to open files and a list of series, and writes the summary and
 * totals of the list file. The settings are either asked for by run_dialogue, which opens files
 * between its questions, or complete beforehand and handed to open_run. Both open input, output
 * and list in that order, because each opening is given the units already open. plan_series comes
 * after them: it reads from the open input and may leave a copy of the header in the run's files.
 * write_summary then describes the series it planned.
 */
#include "control/run_setup.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "surfdat/variables.hpp"
#include "textio/files.hpp"
#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

namespace {

using textio::Format;
using textio::OpenStatus;
using textio::Unit;
using namespace std::string_view_literals;
namespace unit_no = textio::unit_no;

constexpr Format summary_heading{"(/,/,/,26X,'PALBREX OUTPUT SUMMARY',/,19X,'VERSION:  ',A8,' LEVEL:  ',A8,/,/,/)"};

// Both texts are padded to eight characters, the width of the A8 fields in the heading that take
// them.
constexpr std::string_view version_text = "7.0.0   ";
constexpr std::string_view level_text = "140911  ";

// Names in the summary take 80 columns, or more when they are longer.
constexpr std::size_t summary_name_width = 80;

// Eight blanks stand in for a type outside the table, so the lookup is made only with a valid
// type.
std::string_view type_label(std::int32_t var_type) {
  if (!surfdat::valid_var_type(var_type)) return "        ";
  return surfdat::variable(var_type).summary_label;
}

// Pads but does not cut: a name of 12 characters gets 68 blanks, one of 95 stays whole. Resizing
// without the test would shorten the longer one.
std::string summary_name(std::string_view name) {
  std::string shown(name);
  if (shown.size() < summary_name_width) shown.resize(summary_name_width, ' ');
  return shown;
}

void ask(Unit& console_out, std::string_view prompt) {
  textio::write_free(console_out);
  textio::write_free(console_out, prompt);
}

// A name is the whole answer line, less its trailing blanks.
std::string read_name(Unit& console_in, std::string_view doing_what) {
  // Lives until the function returns, so both the read and the failure at end of file fall within
  // it.
  textio::Doing doing(doing_what);
  std::string line;
  // The end of the input is a failure here, whereas an empty answer line goes on as an empty name.
  if (!console_in.read_whole_line(line)) console_in.fail_end_of_file();
  line.resize(textio::opened_name(line).size());
  return line;
}

// The value starts at 0, so a read that leaves it unset returns 0.
std::int32_t read_integer(Unit& console_in, std::string_view doing_what) {
  textio::Doing doing(doing_what);
  std::int32_t value = 0;
  textio::FreeReader read(console_in, textio::FreeReader::AtEnd::error);
  read >> value;
  read.finish();
  return value;
}

// A header that a pipe gives is kept for its second reading up to this.
constexpr std::size_t longest_header_kept = std::size_t{16} << 20;

void open_input(textio::Console console, const RunSettings& settings, RunFiles& files) {
  files.input = textio::open_named(unit_no::input, settings.input_name, OpenStatus::old_file, console, {});
}

// Needs the input opened first, as its unit is handed on as the one already open.
void open_output(textio::Console console, const RunSettings& settings, RunFiles& files) {
  const Unit* open_before[] = {files.input.get()};
  files.output = textio::open_named(unit_no::output, settings.output_name, OpenStatus::unknown, console, open_before);
}

// On the command line "-" names standard input and output.
void open_input_or_standard(textio::Console console, const RunSettings& settings, RunFiles& files) {
  files.input = open_input_named(console, settings.input_name);
}

void open_output_or_standard(textio::Console console, const RunSettings& settings, RunFiles& files) {
  // Standard output gets the same unit number as a named file, so code that writes to the output
  // need not tell them apart.
  if (settings.output_name == textio::standard_stream_name) {
    files.output = textio::open_standard_output(unit_no::output);
  } else {
    open_output(console, settings, files);
  }
}

void open_list(textio::Console console, const RunSettings& settings, RunFiles& files) {
  const Unit* open_before[] = {files.input.get(), files.output.get()};
  files.list = textio::open_named(unit_no::list, settings.list_name, OpenStatus::unknown, console, open_before);
}

// The rules of substitution, as the options gave them.
void write_substitution(Unit& list, const RunSettings& settings) {
  const gapfill::FillRules& rules = settings.rules;
  std::string donors = "every other station";
  if (!rules.donors.empty()) {
    donors = "stations";
    for (std::int32_t id : rules.donors) donors.append(" ").append(std::to_string(id));
  }
  // As given: the shortest text that reads back as the value.
  char correlation[32] = " ";
  // The blank at index 0 stays and the digits start at index 1, so 0.8 is shown as " 0.8". The
  // returned end bounds the view written below, so no terminator is needed.
  const char* correlation_end = std::to_chars(correlation + 1, std::end(correlation), rules.min_correlation).ptr;
  textio::write_free(list, "Substitution from:         "sv, donors);
  textio::write_free(list, "Substitution limit:        "sv, " " + settings.substitute_text);
  textio::write_free(list, "Minimum correlation:       "sv, std::string_view(correlation, correlation_end));
  textio::write_free(list, "Calibration time steps:    "sv, rules.calibration);
}

}  // namespace

void write_summary(Unit& list, const RunSettings& settings, const std::vector<surfdat::Series>& series) {
  textio::write_fixed(list, summary_heading, version_text, level_text);
  textio::write_free(list, "INPUT  SURF.DAT File:     "sv, summary_name(settings.input_name));
  textio::write_free(list, "OUTPUT SURF.DAT File:     "sv, summary_name(settings.output_name));
  // The number of planned series decides the form, not the settings: a header with a single
  // station and one variable asked for gives the singular lines. An empty plan takes the other
  // branch and lists nothing after its labels.
  if (series.size() == 1) {
    textio::write_free(list, "Interpolate Station ID:   "sv, series[0].stn_id);
    textio::write_free(list, "Interpolation Type:       "sv, type_label(series[0].var_type));
  } else {
    std::vector<std::int32_t> stations;
    std::string types;
    for (const surfdat::Series& one : series) {
      // Each station comes once per variable in the series, so repeats are dropped here, keeping
      // the order of first appearance. Two stations with three variables make six series but two
      // IDs.
      if (std::find(stations.begin(), stations.end(), one.stn_id) == stations.end()) stations.push_back(one.stn_id);
      if (types.find(type_label(one.var_type)) == std::string::npos) types += type_label(one.var_type);
    }
    // The number of IDs varies, so the line is built item by item and ended by finish.
    textio::FreeWriter line(list);
    line << "Interpolate Station IDs:  "sv;
    for (std::int32_t id : stations) line << id;
    line.finish();
    textio::write_free(list, "Interpolation Types:      "sv, types);
  }
  if (settings.limit_text.empty()) {
    textio::write_free(list, "Interpolation Hour-limit: "sv, settings.hour_limit);
  } else {
    textio::write_free(list, "Interpolation Hour-limit: "sv, " " + settings.limit_text);
  }
  if (settings.substitution_asked()) write_substitution(list, settings);
}

void write_fill_totals(Unit& list, const gapfill::StretchTally& tally) {
  // Builds the count by hand to get the singular right: 3 gaps with 7 steps give " 3 (7 time
  // steps)", 1 gap with 1 step gives " 1 (1 time step)".
  auto total = [&](std::string_view label, std::int64_t gaps, std::int64_t steps) {
    std::string count = " ";
    count.append(std::to_string(gaps)).append(" (").append(std::to_string(steps));
    count.append(steps == 1 ? " time step)" : " time steps)");
    textio::write_free(list, label, count);
  };
  total("Gaps interpolated:         "sv, tally.gaps_filled, tally.steps_filled);
  total("Gaps substituted:          "sv, tally.gaps_substituted, tally.steps_substituted);
  total("Gaps left as they were:    "sv, tally.gaps_left, tally.steps_left);
}

// The output's own extension stays: "new.dat  " gives "new.dat.lst".
std::string form_list_name(std::string_view output_name) {
  return std::string(textio::opened_name(output_name)) + ".lst";
}

// Uses the plain openers, so "-" typed here is passed on as a file name and does not select a
// standard stream.
void run_dialogue(textio::Console console, RunSettings& settings, RunFiles& files) {
  ask(console.out, "Enter INPUT SURF.DAT Filename --- ");
  settings.input_name = read_name(console.in, "in the dialogue, reading the input file name");
  // Opened before the next question, so a name that fails does so before more answers are typed.
  open_input(console, settings, files);

  ask(console.out, "Enter NEW SURF.DAT Filename --- ");
  settings.output_name = read_name(console.in, "in the dialogue, reading the output file name");
  open_output(console, settings, files);
  // Must follow the output's name, from which it is formed, and precede open_list, which reads it
  // from the settings.
  settings.list_name = form_list_name(settings.output_name);
  open_list(console, settings, files);

  ask(console.out, "Enter Station ID to process --- ");
  // Exactly one station is set, so after the dialogue plan_series has no need to read the header
  // for IDs.
  settings.stn_ids = {read_integer(console.in, "in the dialogue, reading the station ID")};

  ask(console.out, "Enter limit to number of interpolated hours --- ");
  settings.hour_limit = read_integer(console.in, "in the dialogue, reading the hour limit");
  settings.rules = gapfill::FillRules::interpolating(settings.hour_limit);

  textio::write_free(console.out);
  textio::write_free(console.out, "Enter DATA to interpolate --- "sv);
  for (const surfdat::Variable& variable : surfdat::variables()) {
    textio::write_free(console.out, surfdat::menu_line(variable));
  }
  textio::write_free(console.out, "Select ONE    ---    "sv);
  // The number is kept as typed; type_label and plan_series test it before they look anything up
  // by it.
  settings.var_types = {read_integer(console.in, "in the dialogue, reading the variable type")};
}

void open_run(textio::Console console, const RunSettings& settings, RunFiles& files) {
  open_input_or_standard(console, settings, files);
  open_output_or_standard(console, settings, files);
  open_list(console, settings, files);
  if (!settings.log_name.empty()) {
    // Filled only now, when the three units exist; taken earlier, the pointers would be null.
    const Unit* open_before[] = {files.input.get(), files.output.get(), files.list.get()};
    files.log = textio::open_named(unit_no::change_log, settings.log_name, OpenStatus::unknown, console, open_before);
  }
}

std::unique_ptr<Unit> open_input_named(textio::Console console, std::string_view name) {
  if (name == textio::standard_stream_name) return textio::open_standard_input(unit_no::input);
  return textio::open_named(unit_no::input, name, OpenStatus::old_file, console, {});
}

std::vector<surfdat::Series> plan_series(const RunSettings& settings, RunFiles& files) {
  // A copy, since the header's stations may take the place of an empty list while the settings
  // stay as given.
  std::vector<std::int32_t> stations = settings.stn_ids;
  if (stations.empty()) {
    // The header names the stations only after the comment lines that must
    // name every series: it is read once to learn them, then again, from
    // the start of the file or, from a pipe, from a copy of it.
    Unit& input = *files.input;
    const bool pipe = !input.seekable();
    // Keeping must start before the first read, or the copy would lack the header's beginning.
    if (pipe) input.keep_what_is_read(longest_header_kept, textio::Message::header_too_long_to_read_again);
    // prochd writes as it reads; on this first pass that goes to a scratch unit, and only the
    // station IDs are used.
    std::unique_ptr<Unit> sink = textio::open_scratch();
    try {
      stations = surfdat::prochd(*sink, input, *sink, surfdat::max_stations, {}, *sink).station_ids;
    } catch (const textio::HeaderRefused&) {
      // A refused header is refused again, and reported, on the way that counts.
    }
    // Done after a refused header too, so the second reading meets the same lines. A pipe cannot
    // be rewound, so its copy takes the input's number and name.
    if (pipe) {
      files.header = textio::copy_to_read_again(input.number(), input.name(), input.take_what_was_read());
    } else {
      input.rewind();
    }
    // An ID listed twice is one station (its last position), filled once.
    std::vector<std::int32_t> once;
    // Header IDs 5, 7, 5 become 5, 7. IDs given in the settings do not pass through here.
    for (std::int32_t id : stations) {
      if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
    }
    stations = std::move(once);
  }
  std::vector<surfdat::Series> series;
  for (std::int32_t stn_id : stations) {
    for (std::int32_t var_type : settings.var_types) {
      // Validity is tested first because the type is turned into an index. A limit of 0 gives
      // false, and an invalid type still gets its series, not substituted.
      bool substituted = surfdat::valid_var_type(var_type) && settings.rules.substitute[surfdat::index_of(var_type)] > 0;
      // Variables run fastest: stations 1 and 2 with types 3 and 4 give 1/3, 1/4, 2/3, 2/4.
      series.push_back({stn_id, var_type, substituted});
    }
  }
  return series;
}

}  // namespace palbrex::control
