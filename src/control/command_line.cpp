#include "control/command_line.hpp"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <vector>

#include "control/run_setup.hpp"
#include "surfdat/variables.hpp"
#include "textio/files.hpp"

namespace palbrex::control {

namespace {

enum LongOnly : int { list_option = 256, log_option };

const option long_options[] = {
    {"station", required_argument, nullptr, 's'},
    {"limit", required_argument, nullptr, 'l'},
    {"variable", required_argument, nullptr, 't'},
    {"list", required_argument, nullptr, list_option},
    {"log", required_argument, nullptr, log_option},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
constexpr const char* short_options = ":s:l:t:qhV";

// getopt_long keeps its place in globals.
std::mutex getopt_state;

CommandLine usage_error(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::usage_error;
  line.error = std::move(error);
  return line;
}

constexpr std::string_view whole_range = "a whole number from -2147483648 to 2147483647";

bool whole_number(std::string_view text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [stop, fault] = std::from_chars(text.data(), end, value);
  return fault == std::errc() && stop == end;
}

// A variable by its name or its number.
bool variable_type(std::string_view text, std::int32_t& var_type) {
  for (const surfdat::Variable& v : surfdat::variables()) {
    if (text == v.option_name) {
      var_type = v.type;
      return true;
    }
  }
  return whole_number(text, var_type) && surfdat::valid_var_type(var_type);
}

// A comma-separated list, each item taken by `item`, or "all" (an empty
// list). Returns the error, if any.
template <class Item>
std::string list_of(std::string_view text, std::vector<std::int32_t>& values, std::string_view what, Item&& item) {
  values.clear();
  if (text == "all") return {};
  for (std::size_t start = 0;;) {
    std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view one = text.substr(start, comma - start);
    std::int32_t value = 0;
    if (!item(one, value)) return std::string(what) + ", not '" + std::string(one) + "'";
    if (std::find(values.begin(), values.end(), value) != values.end()) {
      std::string error = "'";  // built up: GCC 12 warns wrongly of "x" + string here
      error += one;
      return error + "' is given twice";
    }
    values.push_back(value);
    if (comma == text.size()) return {};
    start = comma + 1;
  }
}

// The text of the option just read, for a message: "--station" or "-s".
std::string option_text(char* const* argv) {
  std::string_view text = argv[optind - 1];
  return std::string(text.substr(0, text.find('=')));
}

}  // namespace

std::string_view version_line() { return "palbrex 7.0.0 (level 140911)\n"; }

std::string_view usage_text() {
  return "Usage: palbrex [OPTION]... INPUT OUTPUT\n"
         "   or: palbrex          (asks the five questions of the dialogue)\n"
         "Copy the SURF.DAT file INPUT to OUTPUT, filling the short gaps of one\n"
         "variable of one station by linear interpolation in time; write a list\n"
         "file (OUTPUT.lst) that records the run and every stretch handled.\n"
         "\n"
         "  -s, --station=IDS     the stations to fill: IDs separated by commas, or all\n"
         "                        (every station of the header) (required)\n"
         "  -l, --limit=N         fill a gap only when it is at most N time steps long,\n"
         "                        its closing time step counted (required)\n"
         "  -t, --variable=NAMES  wind, temperature, humidity, clouds or pressure, or\n"
         "                        their numbers 1-5, separated by commas, or all\n"
         "                        (required); every variable of every station is filled\n"
         "                        in one pass\n"
         "      --list=FILE       the list file (default: OUTPUT.lst)\n"
         "      --log=FILE        a CSV file with one row per value of every time step\n"
         "                        of every stretch handled\n"
         "  -q, --quiet           no summary line on standard error\n"
         "  -h, --help            show this text and exit\n"
         "  -V, --version         show the version and exit\n"
         "\n"
         "Exit status: 0 done; 1 header refused (see the list file); 2 usage error;\n"
         "4, 8, 12, 16 the run stopped at an error, reported on standard error.\n";
}

CommandLine parse_command_line(std::span<const std::string> arguments) {
  if (arguments.empty()) return {};
  std::vector<std::string> texts(arguments.begin(), arguments.end());
  std::vector<char*> argv = {const_cast<char*>("palbrex")};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size() - 1);

  std::lock_guard lock(getopt_state);
  optind = 0;  // start afresh
  opterr = 0;  // the messages are ours
  CommandLine line;
  line.action = CommandLine::Action::run;
  bool have_station = false;
  bool have_limit = false;
  bool have_variable = false;
  bool have_list = false;
  bool have_log = false;
  for (int c; (c = getopt_long(argc, argv.data(), short_options, long_options, nullptr)) != -1;) {
    std::string_view value = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
        line.action = CommandLine::Action::help;
        return line;
      case 'V':
        line.action = CommandLine::Action::version;
        return line;
      case 'q':
        line.quiet = true;
        break;
      case 's':
        if (std::string error =
                list_of(value, line.settings.stn_ids, "a station must be " + std::string(whole_range), whole_number);
            !error.empty()) {
          return usage_error(error);
        }
        have_station = true;
        break;
      case 'l':
        if (!whole_number(value, line.settings.hour_limit)) {
          return usage_error("the limit must be " + std::string(whole_range) + ", not '" + std::string(value) + "'");
        }
        have_limit = true;
        break;
      case 't':
        if (std::string error =
                list_of(value, line.settings.var_types,
                        "a variable must be wind, temperature, humidity, clouds, pressure or 1-5", variable_type);
            !error.empty()) {
          return usage_error(error);
        }
        if (line.settings.var_types.empty()) {
          for (const surfdat::Variable& v : surfdat::variables()) line.settings.var_types.push_back(v.type);
        }
        have_variable = true;
        break;
      case list_option:
        line.settings.list_name = value;
        have_list = true;
        break;
      case log_option:
        line.settings.log_name = value;
        have_log = true;
        break;
      case ':':
        return usage_error("option '" + option_text(argv.data()) + "' needs a value");
      default:
        return usage_error("unknown option '" + option_text(argv.data()) + "'");
    }
  }
  int operands = argc - optind;
  if (operands < 2) return usage_error(operands == 0 ? "missing INPUT and OUTPUT" : "missing OUTPUT");
  if (operands > 2) return usage_error("extra argument '" + std::string(argv[optind + 2]) + "'");
  if (!have_station) return usage_error("missing --station");
  if (!have_limit) return usage_error("missing --limit");
  if (!have_variable) return usage_error("missing --variable");
  line.settings.input_name = textio::opened_name(argv[optind]);
  line.settings.output_name = textio::opened_name(argv[optind + 1]);
  line.settings.log_name = textio::opened_name(line.settings.log_name);
  line.settings.list_name =
      have_list ? std::string(textio::opened_name(line.settings.list_name)) : form_list_name(line.settings.output_name);
  // Nobody is asked for a name that is missing.
  for (auto [name, what] : {std::pair{&line.settings.input_name, "INPUT"},
                            {&line.settings.output_name, "OUTPUT"},
                            {&line.settings.list_name, "--list"}}) {
    if (name->empty()) return usage_error(std::string("empty file name for ") + what);
  }
  if (have_log && line.settings.log_name.empty()) return usage_error("empty file name for --log");
  return line;
}

}  // namespace palbrex::control
