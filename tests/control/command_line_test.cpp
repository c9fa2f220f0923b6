// The option form fills the same settings the dialogue fills.

#include "control/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using palbrex::control::CommandLine;
using palbrex::control::parse_command_line;

// One row of the table that Parse runs: the arguments, then every setting they must give. The rows
// are brace-initialized by position, and four strings stand side by side, so reordering these
// fields would still compile while the rows checked the wrong settings.
struct Parsed {
  std::vector<std::string> arguments;
  std::string input, output, list, log;
  std::vector<std::int32_t> stations;
  // The second row expects -2147483648, the least 32-bit value, so the parser must take the sign
  // and the digits together: 2147483648 alone does not fit.
  int limit;
  std::vector<std::int32_t> variables;
  bool quiet;
};

class Parse : public testing::TestWithParam<Parsed> {};

// Each row runs as a test of its own, so one failing form does not hide the others.
TEST_P(Parse, FillsTheSettings) {
  const Parsed& p = GetParam();
  CommandLine line = parse_command_line(p.arguments);
  // Stops here when the arguments were refused, showing the parser's message in place of a string
  // of setting mismatches.
  ASSERT_EQ(line.action, CommandLine::Action::run) << line.error;
  EXPECT_EQ(line.settings.input_name, p.input);
  EXPECT_EQ(line.settings.output_name, p.output);
  // Without --list the name is the output name plus ".lst", added after trailing blanks are cut: "
  // my out.dat  " gives " my out.dat.lst".
  EXPECT_EQ(line.settings.list_name, p.list);
  EXPECT_EQ(line.settings.log_name, p.log);
  EXPECT_EQ(line.settings.stn_ids, p.stations);
  EXPECT_EQ(line.settings.hour_limit, p.limit);
  // Names and digits end up as the same codes: wind 1, temperature 2, humidity 3, clouds 4,
  // pressure 5. The comparison heeds order, so "pressure,1,humidity" must give 5, 1, 3 and not a
  // sorted list.
  EXPECT_EQ(line.settings.var_types, p.variables);
  EXPECT_EQ(line.quiet, p.quiet);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Parse,
    testing::Values(
        Parsed{{"-s", "725", "-l", "4", "-t", "wind", "in.dat", "out.dat"},
               "in.dat",
               "out.dat",
               "out.dat.lst",
               "",
               {725},
               4,
               {1},
               false},
        Parsed{{"--station=-5", "--limit", "-2147483648", "--variable=5", "--list", "run.lst", "--log=c.csv", "-q",
                "in.dat", "out.dat"},
               "in.dat",
               "out.dat",
               "run.lst",
               "c.csv",
               {-5},
               -2147483648,
               {5},
               true},
        // Options after the operands, glued short values.
        Parsed{{"in.dat", "out.dat", "-s14742", "-l2", "-tclouds"},
               "in.dat",
               "out.dat",
               "out.dat.lst",
               "",
               {14742},
               2,
               {4},
               false},
        // "--" ends the options; trailing blanks are cut, leading ones kept.
        Parsed{{"-s", "1", "-l", "1", "-t", "temperature", "--", "-in.dat", " my out.dat  "},
               "-in.dat",
               " my out.dat",
               " my out.dat.lst",
               "",
               {1},
               1,
               {2},
               false},
        Parsed{{"-s", "1", "-l", "1", "-t", "pressure", "--quiet", "a", "b"}, "a", "b", "b.lst", "", {1}, 1, {5}, true},
        // Lists in the order given; all stations is an empty list, all
        // variables the five in their order.
        Parsed{{"-s", "725,-3,14742", "-l", "4", "-t", "pressure,1,humidity", "a", "b"},
               "a",
               "b",
               "b.lst",
               "",
               {725, -3, 14742},
               4,
               {5, 1, 3},
               false},
        Parsed{{"--station=all", "-l", "4", "--variable=all", "a", "b"},
               "a",
               "b",
               "b.lst",
               "",
               {},
               4,
               {1, 2, 3, 4, 5},
               false}));

TEST(ParseCommandLine, NoArgumentsIsTheDialogue) {
  EXPECT_EQ(parse_command_line({}).action, CommandLine::Action::dialogue);
}

// The unknown option after --help and the station "x" after -V must not turn the result into a
// usage error. The version row also has an operand first, so the option need not lead.
TEST(ParseCommandLine, HelpAndVersionWinOverWhatFollows) {
  std::vector<std::string> help = {"--help", "--bogus"};
  std::vector<std::string> version = {"in.dat", "-V", "-s", "x"};
  EXPECT_EQ(parse_command_line(help).action, CommandLine::Action::help);
  EXPECT_EQ(parse_command_line(version).action, CommandLine::Action::version);
}

TEST(ParseCommandLine, AnErrorIsOneLineWithoutTheProgramsName) {
  // The variable 0 lies just below the range 1-5; the other arguments are well formed, so the
  // error can only be about it.
  std::vector<std::string> arguments = {"-s", "1", "-l", "1", "-t", "0", "a", "b"};
  CommandLine line = parse_command_line(arguments);
  ASSERT_EQ(line.action, CommandLine::Action::usage_error);
  EXPECT_EQ(line.error, "a variable must be wind, temperature, humidity, clouds, pressure or 1-5, not '0'");
}

TEST(ParseCommandLine, ReportTakesOneInputAndAnOptionalLimitAndFormat) {
  using Format = palbrex::control::ReportRequest::Format;
  struct Row {
    std::vector<std::string> arguments;
    std::string input;
    // Empty means no limit was given, which must stay distinct from a limit of 0: the second row
    // gives "-l 0" and still expects fill rules.
    std::optional<std::int32_t> limit;
    Format format;
  };
  // Between them the rows put --report before and after the operand, cut the operand's trailing
  // blanks, repeat -q, and use "--" to let a name begin with a hyphen.
  const std::vector<Row> rows = {
      {{"--report", "in.dat"}, "in.dat", std::nullopt, Format::text},
      {{"in.dat  ", "--report", "-l", "0", "--format", "csv"}, "in.dat", 0, Format::csv},
      {{"--limit=-3", "--format=text", "--report", "-q", "-q", "--", "-in.dat"}, "-in.dat", -3, Format::text},
  };
  for (const Row& row : rows) {
    CommandLine line = parse_command_line(row.arguments);
    ASSERT_EQ(line.action, CommandLine::Action::report) << line.error;
    EXPECT_EQ(line.report.input_name, row.input);
    // An assertion, not an expectation, because the check below dereferences the rules whenever
    // the row has a limit.
    ASSERT_EQ(line.report.fill.rules.has_value(), row.limit.has_value());
    if (row.limit) {
      // Compared with what interpolating() makes of the same number, so the test holds however
      // that function stores 0 or -3.
      EXPECT_EQ(line.report.fill.rules->hour_limit,
                palbrex::gapfill::FillRules::interpolating(*row.limit).hour_limit);
    }
    EXPECT_EQ(line.report.format, row.format);
  }
}

TEST(ParseCommandLine, ReportTakesPeriodsAThresholdAndTheJsonAndHtmlForms) {
  using Format = palbrex::control::ReportRequest::Format;
  using palbrex::report::PeriodLength;
  struct Row {
    std::vector<std::string> arguments;
    std::optional<PeriodLength> by;
    // Held as text: "90" is what a report gets without --completeness, and "87.5" must come back
    // with its fraction.
    std::string threshold;
    Format format;
  };
  // The last row gives --by and --format ahead of --report, so the parser cannot refuse them on
  // sight; it has to know the whole line first.
  const std::vector<Row> rows = {
      {{"--report", "in.dat"}, std::nullopt, "90", Format::text},
      {{"--report", "--by=quarter", "in.dat"}, PeriodLength::quarter, "90", Format::text},
      {{"--report", "--by", "year", "--completeness", "75", "--format=json", "in.dat"}, PeriodLength::year, "75",
       Format::json},
      // The page shows months without --by, so the threshold goes with it alone.
      {{"--report", "--format=html", "--completeness=87.5", "in.dat"}, std::nullopt, "87.5", Format::html},
      {{"--by=month", "--format=csv", "--report", "in.dat"}, PeriodLength::month, "90", Format::csv},
  };
  for (const Row& row : rows) {
    CommandLine line = parse_command_line(row.arguments);
    ASSERT_EQ(line.action, CommandLine::Action::report) << line.error;
    EXPECT_EQ(line.report.by, row.by);
    EXPECT_EQ(line.report.completeness.text(), row.threshold);
    EXPECT_EQ(line.report.format, row.format);
  }
}

TEST(UsageText, NamesEveryOption) {
  // The short options are sought with their comma because a bare "-l" would also be found inside
  // "--limit" or "--list", and the check would pass with the short form absent.
  for (const char* option : {"--station", "--limit", "--variable", "--list", "--log", "--quiet", "--report", "--format",
                             "--by", "--completeness",
                             "--help", "--version",
                             "-s,", "-l,", "-t,", "-q,", "-h,", "-V,"}) {
    EXPECT_NE(palbrex::control::usage_text().find(option), std::string::npos) << option;
  }
}

}  // namespace
