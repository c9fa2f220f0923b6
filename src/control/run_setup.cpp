#include "control/run_setup.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "textio/fixed_read.hpp"
#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

namespace {

using textio::FixedText;
using textio::Format;
using textio::Unit;
using namespace std::string_view_literals;

constexpr Format whole_line{"(A)"};
constexpr Format summary_heading{"(/,/,/,26X,'PALBREX OUTPUT SUMMARY',/,19X,'VERSION:  ',A8,' LEVEL:  ',A8,/,/,/)"};

constexpr std::string_view version_text = "7.0.0   ";
constexpr std::string_view level_text = "140911  ";

constexpr std::array<std::string_view, 5> type_labels = {"Wind    ", "Temp    ", "RHum    ", "Cloud   ", "Pressure"};

std::string_view type_label(std::int32_t var_type) {
  if (var_type < 1 || var_type > 5) return "        ";
  return type_labels[static_cast<std::size_t>(var_type - 1)];
}

void ask(Unit& console_out, std::string_view prompt) {
  textio::write_free(console_out);
  textio::write_free(console_out, prompt);
}

FixedText<80> read_name(Unit& console_in, std::string_view doing_what) {
  textio::Doing doing(doing_what);
  FixedText<80> name;
  textio::read_fixed(console_in, whole_line, name);
  return name;
}

std::int32_t read_integer(Unit& console_in, std::string_view doing_what) {
  textio::Doing doing(doing_what);
  std::int32_t value = 0;
  textio::FreeReader read(console_in, textio::FreeReader::AtEnd::error);
  read >> value;
  read.finish();
  return value;
}

void write_summary(Unit& list, const RunSettings& settings) {
  textio::write_fixed(list, summary_heading, version_text, level_text);
  textio::write_free(list, "INPUT  SURF.DAT File:     "sv, settings.input_name.view());
  textio::write_free(list, "OUTPUT SURF.DAT File:     "sv, settings.output_name.view());
  textio::write_free(list, "Interpolate Station ID:   "sv, settings.stn_id);
  textio::write_free(list, "Interpolation Type:       "sv, type_label(settings.var_type));
  textio::write_free(list, "Interpolation Hour-limit: "sv, settings.hour_limit);
}

}  // namespace

FixedText<80> form_list_name(const FixedText<80>& output_name) {
  std::string_view name = output_name.view();
  std::size_t last = name.find_last_not_of(' ');
  std::size_t kept = last == std::string_view::npos ? 0 : last + 1;
  if (kept + 4 > name.size()) {
    textio::refuse_name(textio::unit_no::list, std::string(name.substr(0, kept)) + ".lst",
                        textio::Message::list_name_too_long);
  }
  FixedText<80> list_name = output_name;
  std::copy_n(".lst", 4, list_name.chars.begin() + static_cast<std::ptrdiff_t>(kept));
  return list_name;
}

void run_setup(textio::Console console, RunSettings& settings, RunFiles& files) {
  using textio::OpenStatus;
  namespace unit_no = textio::unit_no;

  ask(console.out, "Enter INPUT SURF.DAT Filename --- ");
  settings.input_name = read_name(console.in, "in the dialogue, reading the input file name");
  files.input = textio::open_named(unit_no::input, settings.input_name.view(), OpenStatus::old_file, console, {});

  ask(console.out, "Enter NEW SURF.DAT Filename --- ");
  settings.output_name = read_name(console.in, "in the dialogue, reading the output file name");
  const Unit* open_before_output[] = {files.input.get()};
  files.output = textio::open_named(unit_no::output, settings.output_name.view(), OpenStatus::unknown, console,
                                    open_before_output);

  settings.list_name = form_list_name(settings.output_name);
  const Unit* open_before_list[] = {files.input.get(), files.output.get()};
  files.list =
      textio::open_named(unit_no::list, settings.list_name.view(), OpenStatus::unknown, console, open_before_list);

  ask(console.out, "Enter Station ID to process --- ");
  settings.stn_id = read_integer(console.in, "in the dialogue, reading the station ID");

  ask(console.out, "Enter limit to number of interpolated hours --- ");
  settings.hour_limit = read_integer(console.in, "in the dialogue, reading the hour limit");

  textio::write_free(console.out);
  for (std::string_view line : {"Enter DATA to interpolate --- "sv, " Wind                1"sv,
                                " Temperature         2"sv, " Relative Humidity   3"sv, " Clouds              4"sv,
                                " Pressure            5"sv, "Select ONE    ---    "sv}) {
    textio::write_free(console.out, line);
  }
  settings.var_type = read_integer(console.in, "in the dialogue, reading the variable type");

  write_summary(*files.list, settings);
}

}  // namespace palbrex::control
