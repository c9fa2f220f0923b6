#include "control/run_setup.hpp"

#include <string_view>

#include "surfdat/variables.hpp"
#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"

namespace palbrex::control {

namespace {

using textio::Format;
using textio::OpenStatus;
using textio::Unit;
using namespace std::string_view_literals;
namespace unit_no = textio::unit_no;

const Format summary_heading{"(/,/,/,26X,'PALBREX OUTPUT SUMMARY',/,19X,'VERSION:  ',A8,' LEVEL:  ',A8,/,/,/)"};

constexpr std::string_view version_text = "7.0.0   ";
constexpr std::string_view level_text = "140911  ";

// Names in the summary take 80 columns, or more when they are longer.
constexpr std::size_t summary_name_width = 80;

std::string_view type_label(std::int32_t var_type) {
  if (!surfdat::valid_var_type(var_type)) return "        ";
  return surfdat::variable(var_type).summary_label;
}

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
std::string read_name(Unit& console_in) {
  std::string_view line;
  if (!console_in.read_line(line)) console_in.fail_end_of_file();
  return std::string(textio::opened_name(line));
}

std::int32_t read_integer(Unit& console_in) {
  std::int32_t value = 0;
  textio::FreeReader read(console_in, textio::FreeReader::AtEnd::error);
  read >> value;
  read.finish();
  return value;
}

void open_input(textio::Console console, const RunSettings& settings, RunFiles& files) {
  files.input = textio::open_named(unit_no::input, settings.input_name, OpenStatus::old_file, console, {});
}

void open_output(textio::Console console, const RunSettings& settings, RunFiles& files) {
  const Unit* open_before[] = {files.input.get()};
  files.output = textio::open_named(unit_no::output, settings.output_name, OpenStatus::unknown, console, open_before);
}

void open_list(textio::Console console, const RunSettings& settings, RunFiles& files) {
  const Unit* open_before[] = {files.input.get(), files.output.get()};
  files.list = textio::open_named(unit_no::list, settings.list_name, OpenStatus::unknown, console, open_before);
}

void write_summary(Unit& list, const RunSettings& settings) {
  textio::write_fixed(list, summary_heading, version_text, level_text);
  textio::write_free(list, "INPUT  SURF.DAT File:     "sv, summary_name(settings.input_name));
  textio::write_free(list, "OUTPUT SURF.DAT File:     "sv, summary_name(settings.output_name));
  textio::write_free(list, "Interpolate Station ID:   "sv, settings.stn_id);
  textio::write_free(list, "Interpolation Type:       "sv, type_label(settings.var_type));
  textio::write_free(list, "Interpolation Hour-limit: "sv, settings.hour_limit);
}

}  // namespace

std::string form_list_name(std::string_view output_name) {
  return std::string(textio::opened_name(output_name)) + ".lst";
}

void run_dialogue(textio::Console console, RunSettings& settings, RunFiles& files) {
  ask(console.out, "Enter INPUT SURF.DAT Filename --- ");
  settings.input_name =
      textio::located("in the dialogue, reading the input file name", [&] { return read_name(console.in); });
  open_input(console, settings, files);

  ask(console.out, "Enter NEW SURF.DAT Filename --- ");
  settings.output_name =
      textio::located("in the dialogue, reading the output file name", [&] { return read_name(console.in); });
  open_output(console, settings, files);
  settings.list_name = form_list_name(settings.output_name);
  open_list(console, settings, files);

  ask(console.out, "Enter Station ID to process --- ");
  settings.stn_id =
      textio::located("in the dialogue, reading the station ID", [&] { return read_integer(console.in); });

  ask(console.out, "Enter limit to number of interpolated hours --- ");
  settings.hour_limit =
      textio::located("in the dialogue, reading the hour limit", [&] { return read_integer(console.in); });

  textio::write_free(console.out);
  for (std::string_view line : {"Enter DATA to interpolate --- "sv, " Wind                1"sv,
                                " Temperature         2"sv, " Relative Humidity   3"sv, " Clouds              4"sv,
                                " Pressure            5"sv, "Select ONE    ---    "sv}) {
    textio::write_free(console.out, line);
  }
  settings.var_type =
      textio::located("in the dialogue, reading the variable type", [&] { return read_integer(console.in); });

  write_summary(*files.list, settings);
}

void open_run(textio::Console console, const RunSettings& settings, RunFiles& files) {
  open_input(console, settings, files);
  open_output(console, settings, files);
  open_list(console, settings, files);
  if (!settings.log_name.empty()) {
    const Unit* open_before[] = {files.input.get(), files.output.get(), files.list.get()};
    files.log = textio::open_named(unit_no::change_log, settings.log_name, OpenStatus::unknown, console, open_before);
  }
  write_summary(*files.list, settings);
}

}  // namespace palbrex::control
