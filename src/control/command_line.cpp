/*
 * Turns the program's arguments into a CommandLine. parse_command_line runs getopt_long over them,
 * take_option stores each value, and Given remembers which options were there. Only after the last
 * option does finish_fill or finish_report check which options and operands go together and form
 * the fill rules, so the order of options does not matter to those checks. Whatever is wrong comes
 * back as a CommandLine with the usage_error action and a message; nothing is printed here.
 */
#include "control/command_line.hpp"

#include <getopt.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "control/fill_options.hpp"
#include "control/option_values.hpp"
#include "control/run_setup.hpp"
#include "surfdat/variables.hpp"
#include "textio/files.hpp"

namespace palbrex::control {

namespace {

// These start at 256, above the character codes, so they cannot meet a short option's letter in
// take_option's switch or in Given.
enum LongOnly : int {
  list_option = 256,
  log_option,
  log_changes_only_option,
  report_option,
  format_option,
  by_option,
  completeness_option,
  substitute_option,
  donors_option,
  min_correlation_option,
  calibration_option,
};

// A new option needs a row here, a case in take_option, a line in the help text and, where it
// suits only one kind of run, a check in finish_fill, finish_report or parse_command_line. The
// null row ends the table for getopt_long; the searches below walk the whole array and so meet
// that row too.
const option long_options[] = {
    {"station", required_argument, nullptr, 's'},
    {"limit", required_argument, nullptr, 'l'},
    {"variable", required_argument, nullptr, 't'},
    {"list", required_argument, nullptr, list_option},
    {"log", required_argument, nullptr, log_option},
    {"log-changes-only", no_argument, nullptr, log_changes_only_option},
    {"report", no_argument, nullptr, report_option},
    {"format", required_argument, nullptr, format_option},
    {"by", required_argument, nullptr, by_option},
    {"completeness", required_argument, nullptr, completeness_option},
    {"substitute", required_argument, nullptr, substitute_option},
    {"donors", required_argument, nullptr, donors_option},
    {"min-correlation", required_argument, nullptr, min_correlation_option},
    {"calibration", required_argument, nullptr, calibration_option},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading colon makes getopt_long return ':' for a missing value, apart from '?' for other
// refusals. A colon after a letter means that it takes a value.
constexpr const char* short_options = ":s:l:t:qhV";

// getopt_long keeps its place in globals.
std::mutex getopt_state;

// Starts from a fresh CommandLine, so settings taken before the error are dropped.
CommandLine usage_error(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::usage_error;
  line.error = std::move(error);
  return line;
}

// Lets misused_option tell a known long option that was refused from an unknown letter. The null
// row's value is 0, so 0 matches as well.
bool is_option_value(int value) {
  return std::any_of(std::begin(long_options), std::end(long_options), [&](const option& o) { return o.val == value; });
}

// What is wrong with the option getopt_long just refused (`refusal` is ':'
// or '?'), named as it was typed. A long option has its own element, now
// behind optind; a short one may stand inside a group, so only optopt
// names it.
std::string misused_option(int refusal, char* const* argv) {
  // optind still belongs to the refused option, so this must run before the next getopt_long call
  // and with getopt_state held.
  std::string_view element = argv[optind - 1];
  // After '?', an optopt of 0 means a long option that is unknown or ambiguous, and a value from
  // the table means a known one given a value it does not take. Any other optopt is an unknown
  // short letter: "-x" leaves 'x'.
  bool long_form = refusal == ':' ? element.starts_with("--") : optopt == 0 || is_option_value(optopt);
  std::string name = "-";
  if (long_form) {
    // Cuts "--quiet=yes" to "--quiet". Without an '=' find gives npos, and substr then keeps the
    // whole element.
    name = element.substr(0, element.find('='));
  } else {
    name += static_cast<char>(optopt);
  }
  if (refusal == ':') {
    // Some C libraries refuse "--quiet=yes" this way too: a value was there.
    bool value_given = long_form && element.find('=') != std::string_view::npos;
    std::string message = "option '" + name;
    message += value_given ? "' takes no value" : "' needs a value";
    return message;
  }
  // For "--quiet=yes" optopt is 'q', the value in that option's row, so the name was known and
  // only the value was unwanted.
  if (long_form && optopt != 0) return "option '" + name + "' takes no value";
  if (long_form) {
    // An abbreviation that fits more than one long option.
    std::string_view typed = std::string_view(name).substr(2);
    // The null test is for the table's last row, which has no name.
    auto fits = [&](const option& o) { return o.name != nullptr && std::string_view(o.name).starts_with(typed); };
    // "--li" fits both limit and list and is ambiguous, while "--foo" fits nothing and falls
    // through to unknown. An empty name, as in "--=x", would fit every option, so it is kept out.
    if (!typed.empty() && std::count_if(std::begin(long_options), std::end(long_options), fits) > 1) {
      return "option '" + name + "' is ambiguous";
    }
  }
  return "unknown option '" + name + "'";
}

// The options the command line holds, by their values in long_options.
class Given {
 public:
  // Notes the option; false when it was there already.
  bool note(int option) { return seen_.insert(option).second; }
  [[nodiscard]] bool has(int option) const { return seen_.contains(option); }

 private:
  std::set<int> seen_;
};

// An option's long name with its dashes, as a message names it.
std::string long_form(int option) {
  // The option must have a row in the table, as the result is used without a test for the end.
  // Short letters work too: 's' gives "--station".
  auto named = std::find_if(std::begin(long_options), std::end(long_options),
                            [&](const struct option& o) { return o.val == option; });
  return "--" + std::string(named->name);
}

// The number of the last variable.
std::string last_number() { return std::to_string(surfdat::variable_count); }

// The variables of --variable: a list, or all of them for "all".
std::string take_variables(std::string_view value, std::vector<std::int32_t>& var_types) {
  std::string error = list_of(value, var_types,
                              "a variable must be " + surfdat::names_text(", ") + " or 1-" + last_number(),
                              variable_type);
  // An empty list without an error is how "all" arrives. It is written out as every type because
  // fill_rules reads an empty list differently: it then lets a variable go without a limit. With
  // the list filled, "--variable=all --limit=wind=3" is refused for the variables that have no
  // limit.
  if (error.empty() && var_types.empty()) {
    for (const surfdat::Variable& v : surfdat::variables()) var_types.push_back(v.type);
  }
  return error;
}

std::string take_format(std::string_view value, ReportRequest::Format& format) {
  using Format = ReportRequest::Format;
  for (auto [name, f] :
       {std::pair{"text", Format::text}, {"csv", Format::csv}, {"json", Format::json}, {"html", Format::html}}) {
    // The match is exact, so "CSV" is refused, and format keeps its value when nothing matches.
    if (value == name) {
      format = f;
      return "";
    }
  }
  return "the format must be text, csv, json or html, not '" + std::string(value) + "'";
}

std::string take_periods(std::string_view value, ReportRequest& report) {
  // This is overwritten even when the name is unknown, leaving it empty; the caller then gives up
  // the whole line.
  report.by = report::period_length_named(value);
  if (report.by) return "";
  return "--by must be month, quarter or year, not '" + std::string(value) + "'";
}

std::string take_completeness(std::string_view value, ReportRequest& report) {
  std::optional<report::Threshold> threshold = report::Threshold::parse(value);
  // Parsed apart first, so the default threshold stays until a good one replaces it.
  if (!threshold) {
    return "the completeness must be a percent from 0 to 100, at most six decimals, not '" + std::string(value) + "'";
  }
  report.completeness = *threshold;
  return "";
}

// Takes the value of one option into `line`. Returns what is wrong with it
// (empty when nothing is), or nothing for an option this program lacks.
std::optional<std::string> take_option(int option, std::string_view value, CommandLine& line) {
  RunSettings& settings = line.settings;
  switch (option) {
    case 'q':
      line.quiet = true;
      return "";
    case 's':
      return list_of(value, settings.stn_ids, "a station must be " + std::string(whole_range), whole_number);
    case 'l':
      // The fill options are only parsed into line.fill here. The rules wait for take_fill_rules,
      // since --variable may come after --limit.
      return take_limit(value, line.fill.limit);
    case substitute_option:
      return take_substitute(value, line.fill.substitute);
    case donors_option:
      return take_donors(value, line.fill.donors);
    case min_correlation_option:
      return take_min_correlation(value, line.fill.min_correlation);
    case calibration_option:
      return take_calibration(value, line.fill.calibration);
    case 't':
      return take_variables(value, settings.var_types);
    case list_option:
      // Stored as typed; finish_fill later passes the file names through opened_name.
      settings.list_name = value;
      return "";
    case log_changes_only_option:
      settings.log_changes_only = true;
      return "";
    case log_option:
      settings.log_name = value;
      return "";
    case report_option:
      // There is no value to keep: that it was noted in Given is what sends the parse to
      // finish_report.
      return "";
    case format_option:
      return take_format(value, line.report.format);
    case by_option:
      return take_periods(value, line.report);
    case completeness_option:
      return take_completeness(value, line.report);
    default:
      // Reached for the '?' of getopt_long; parse_command_line handles ':', 'h' and 'V' before it
      // calls this.
      return std::nullopt;
  }
}

// The fill rules of the options, for the variables `chosen` (none: every
// one); the options of substitution go with --substitute only.
std::string take_fill_rules(CommandLine& line, const Given& given, std::span<const std::int32_t> chosen) {
  for (int option : {donors_option, min_correlation_option, calibration_option}) {
    if (given.has(option) && !given.has(substitute_option)) return long_form(option) + " goes with --substitute";
  }
  RunSettings& settings = line.settings;
  // The variables must be final by now, because a chosen one without a limit is an error.
  if (std::string error = fill_rules(line.fill, chosen, settings.rules); !error.empty()) return error;
  const PerVariable& limit = line.fill.limit;
  // A limit is carried in one of two ways. "--limit=6" gives hour_limit 6 and an empty limit_text;
  // "--limit=wind=3" gives hour_limit 0 and the text "wind=3". The limits for each variable are in
  // settings.rules in both cases.
  settings.hour_limit = limit.every.value_or(0);
  settings.limit_text = limit.every ? "" : limit.text;
  settings.substitute_text = line.fill.substitute ? line.fill.substitute->text : "";
  return "";
}

CommandLine finish_fill(CommandLine line, const Given& given, std::span<char* const> operands) {
  if (operands.size() < 2) return usage_error(operands.empty() ? "missing INPUT and OUTPUT" : "missing OUTPUT");
  if (operands.size() > 2) return usage_error("extra argument '" + std::string(operands[2]) + "'");
  // Given is asked, not the stored values, because 0 is a limit one may ask for and could not be
  // told from a missing option.
  if (!given.has('s')) return usage_error("missing --station");
  if (!given.has('l')) return usage_error("missing --limit");
  if (!given.has('t')) return usage_error("missing --variable");
  line.settings.input_name = textio::opened_name(operands[0]);
  line.settings.output_name = textio::opened_name(operands[1]);
  line.settings.log_name = textio::opened_name(line.settings.log_name);
  // The default list name is made from output_name, so that must have been set first.
  line.settings.list_name = given.has(list_option) ? std::string(textio::opened_name(line.settings.list_name))
                                       : form_list_name(line.settings.output_name);
  // Nobody is asked for a name that is missing.
  for (auto [name, what] : {std::pair{&line.settings.input_name, "INPUT"},
                            {&line.settings.output_name, "OUTPUT"},
                            {&line.settings.list_name, "--list"}}) {
    if (name->empty()) return usage_error(std::string("empty file name for ") + what);
  }
  // --log is optional, so an empty name is wrong only when the option was given.
  if (given.has(log_option) && line.settings.log_name.empty()) return usage_error("empty file name for --log");
  // The default list name is formed from OUTPUT's name, and standard output has none to offer.
  if (line.settings.output_name == textio::standard_stream_name && !given.has(list_option)) {
    return usage_error("OUTPUT '-' is standard output: name the list file with --list=FILE");
  }
  if (given.has(log_changes_only_option) && !given.has(log_option)) {
    return usage_error("--log-changes-only goes with --log");
  }
  if (std::string error = take_fill_rules(line, given, line.settings.var_types); !error.empty()) {
    return usage_error(error);
  }
  return line;
}

CommandLine finish_report(CommandLine line, const Given& given, std::span<char* const> operands) {
  // These options are refused rather than ignored, so nobody expects a file or a selection that a
  // report does not make.
  for (auto [there, option] : {std::pair{given.has('s'), "--station"},
                               {given.has('t'), "--variable"},
                               {given.has(list_option), "--list"},
                               {given.has(log_option), "--log"},
                               {given.has(log_changes_only_option), "--log-changes-only"}}) {
    if (there) return usage_error(std::string(option) + " does not go with --report, which writes no file");
  }
  if (operands.empty()) return usage_error("missing INPUT");
  if (operands.size() > 1) return usage_error("extra argument '" + std::string(operands[1]) + "'");
  line.action = CommandLine::Action::report;
  line.report.input_name = textio::opened_name(operands[0]);
  if (line.report.input_name.empty()) return usage_error("empty file name for INPUT");
  // The empty list stands for every variable and lets limits be missing: fill_rules then uses 0
  // where a fill would be refused. A report without --limit passes for this reason.
  if (std::string error = take_fill_rules(line, given, {}); !error.empty()) return usage_error(error);
  // Without either option the report's fill part keeps its default. Otherwise it gets the limit's
  // text as typed, even for a plain "6", where settings.limit_text would be empty.
  if (given.has('l') || given.has(substitute_option)) {
    line.report.fill = {line.settings.rules, line.fill.limit.text, line.settings.substitute_text};
  }
  // The format is tested here and not in take_completeness, since --format may follow
  // --completeness.
  if (given.has(completeness_option) && !given.has(by_option) && line.report.format != ReportRequest::Format::html) {
    return usage_error("--completeness goes with --by or --format=html");
  }
  return line;
}

// The text of --help, in three parts: what the program does, the options
// of the fill (the variables named from their table), and the rest.
constexpr std::string_view help_synopsis =
    "Usage: palbrex [OPTION]... INPUT OUTPUT\n"
    "   or: palbrex --report [--limit=N] [--substitute=N] [--by=PERIOD\n"
    "                        [--completeness=P]] [--format=text|csv|json|html] INPUT\n"
    "   or: palbrex          (asks the five questions of the dialogue)\n"
    "Copy the SURF.DAT file INPUT to OUTPUT, filling the short gaps of the\n"
    "chosen variables of the chosen stations by linear interpolation in time,\n"
    "and with --substitute longer ones from a neighbouring station; write a\n"
    "list file (OUTPUT.lst) that records the run and every stretch handled.\n"
    "INPUT - is standard input; OUTPUT - is standard output, with --list.\n"
    "\n";

// Built at run time, unlike the other two parts, because the variables' names and count come from
// their table.
std::string help_fill_options() {
  return std::string(
             "  -s, --station=IDS     the stations to fill: IDs separated by commas, or all\n"
             "                        (every station of the header) (required)\n"
             "  -l, --limit=N         fill a gap only when it is at most N time steps long,\n"
             "                        its closing time step counted (required); or by\n"
             "                        variable, as in wind=3,temperature=6\n"
             "  -t, --variable=NAMES  ") +
         surfdat::names_text(" or ") + ", or\n                        their numbers 1-" + last_number() +
         ", separated by commas, or all\n"
         "                        (required); every variable of every station is filled\n"
         "                        in one pass\n";
}

// The defaults named here are plain text, so a changed default must be changed here as well.
constexpr std::string_view help_other_options =
    "      --list=FILE       the list file (default: OUTPUT.lst)\n"
    "      --log=FILE        a CSV file with one row per value of every time step\n"
    "                        of every stretch handled\n"
    "      --log-changes-only  in the log, only the values that changed\n"
    "      --substitute=N    fill a gap that interpolation leaves, of at most N\n"
    "                        missing time steps, from the station that correlates\n"
    "                        best over the time steps before it; or by variable\n"
    "      --donors=IDS      the stations that may give values (default: every\n"
    "                        other station)\n"
    "      --min-correlation=R  the least correlation of a donor (default 0.8)\n"
    "      --calibration=W   the time steps before a gap a donor is judged and\n"
    "                        fitted over (default 720)\n"
    "  -q, --quiet           no summary line on standard error\n"
    "      --report          write no file: report the gaps of every station and\n"
    "                        variable of INPUT on standard output, and with\n"
    "                        --limit and --substitute what a fill would fill\n"
    "      --by=PERIOD       with --report: the completeness of every series by\n"
    "                        month, quarter or year, absent time steps counted\n"
    "      --completeness=P  the percent a period must have present (default 90)\n"
    "      --format=FORMAT   the report as text (default), csv, json or html\n"
    "  -h, --help            show this text and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Exit status: 0 done; 1 header refused (see the list file); 2 usage error;\n"
    "4, 8, 12, 16 the run stopped at an error, reported on standard error.\n";

std::string help_text() {
  return std::string(help_synopsis) + help_fill_options() + std::string(help_other_options);
}

}  // namespace

std::string_view version_line() { return "palbrex 7.0.0 (level 140911)\n"; }

std::string_view usage_text() {
  // The returned view points into this string, so it has to outlive the call; being static, it is
  // also built only once.
  static const std::string text = help_text();
  return text;
}

CommandLine parse_command_line(std::span<const std::string> arguments) {
  // A default CommandLine has the dialogue action, so no arguments means that the questions are
  // asked.
  if (arguments.empty()) return {};
  // getopt_long wants pointers to mutable, null-terminated text, which the caller's const strings
  // do not give.
  std::vector<std::string> texts(arguments.begin(), arguments.end());
  // The first element stands for the program's name, which getopt_long skips.
  std::vector<char*> argv = {const_cast<char*>("palbrex")};
  // Taken by reference, because the pointers must lead into texts; those of a loop copy would
  // dangle at once.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  // The closing null pointer is not counted.
  int argc = static_cast<int>(argv.size() - 1);

  // Held until the return, as misused_option and the operands below still read getopt's globals
  // after the loop.
  std::lock_guard lock(getopt_state);
  // A 0 rather than a 1 also clears the place inside a group of short options, which an early
  // return can leave behind, as after the h of "-hq".
  optind = 0;  // start afresh
  opterr = 0;  // the messages are ours
  CommandLine line;
  line.action = CommandLine::Action::run;
  Given given;
  for (int c; (c = getopt_long(argc, argv.data(), short_options, long_options, nullptr)) != -1;) {
    // Help and version end the parse at once: "-h --foo" shows the help, while "--foo -h" is a
    // usage error because the bad option comes first.
    if (c == 'h' || c == 'V') {
      line.action = c == 'h' ? CommandLine::Action::help : CommandLine::Action::version;
      return line;
    }
    if (c == ':') return usage_error(misused_option(c, argv.data()));
    // optarg is null for a switch, and a string_view must not be made from a null pointer.
    std::optional<std::string> error = take_option(c, optarg != nullptr ? optarg : "", line);
    if (!error) return usage_error(misused_option(c, argv.data()));
    // Only the quiet switch may be said twice: a second value would silently win.
    if (!given.note(c) && c != 'q') return usage_error("option '" + long_form(c) + "' given twice");
    // Tested after the repeat, so "--limit=6 --limit=x" is told that --limit was given twice, not
    // that x is a bad limit.
    if (!error->empty()) return usage_error(*error);
  }
  // getopt_long has moved the operands behind the options, so they run from optind to the end,
  // even for "INPUT --limit=6 OUTPUT".
  char* const* operands = argv.data() + optind;
  auto operand_count = static_cast<std::size_t>(argc - optind);
  // Decided only now, so --report may stand anywhere among the options.
  if (given.has(report_option)) return finish_report(std::move(line), given, {operands, operand_count});
  for (int option : {format_option, by_option, completeness_option}) {
    if (given.has(option)) return usage_error(long_form(option) + " goes with --report only");
  }
  return finish_fill(std::move(line), given, {operands, operand_count});
}

}  // namespace palbrex::control
