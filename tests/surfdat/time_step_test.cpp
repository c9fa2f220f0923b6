// The time-step fast paths against the general rules: a table of lines with
// the bytes the rules give for them worked out by hand, each run both ways;
// and the claim the copying rests on, over every F8.3 field of three
// decimals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/time_step_paths.hpp"
#include "surfdat/field_text.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/written_fields.hpp"
#include "surfdat/written_layout.hpp"
#include "surfdat/written_time_line.hpp"
#include "textio/number_scan.hpp"
#include "textio/output_edits.hpp"

namespace palbrex::surfdat {
namespace {

using testing_support::fast_path;
using testing_support::general_path;
using testing_support::StepShape;

const std::string canonical = "    2.500  270.000 9999    5  283.150   75 1013.200    1";

struct LineCase {
  const char* name;
  std::string station_line;  // the line as read, without its line end
  std::string written;       // the line wrs writes for it, by the rules
  bool in_layout;            // already exactly that line
};

const LineCase line_cases[] = {
    {"canonical", canonical, canonical, true},
    {"minus_zero", "   -0.000  270.000 9999    5  283.150   75 1013.200    1",
     "    0.000  270.000 9999    5  283.150   75 1013.200    1", false},
    {"leading_zero", "   02.500  270.000 9999    5  283.150   75 1013.200    1", canonical, false},
    {"no_zero_before_point", "     .500  270.000 9999    5  283.150   75 1013.200    1",
     "    0.500  270.000 9999    5  283.150   75 1013.200    1", false},
    {"plus_signs", "+1 +2 +3 +4 +5 +6 +7 +8", "    1.000    2.000    3    4    5.000    6    7.000    8", false},
    {"fewer_decimals", "2.5 270 9999 5 283.15 75 1013.2 1", canonical, false},
    {"tabs", "\t2.5\t270.0\t9999\t5\t283.150\t75\t1013.2\t1", canonical, false},
    {"tab_for_a_blank", "\t   2.500  270.000 9999    5  283.150   75 1013.200    1", canonical, false},
    {"negative_values", "  -12.500 -359.999 -999  -99  -40.000   -1 -999.999  -10",
     "  -12.500 -359.999 -999  -99  -40.000   -1 -999.999  -10", true},
    {"widest_values", " 9999.999 9999.999 9999 9999 9999.999 9999 9999.999 9999",
     " 9999.999 9999.999 9999 9999 9999.999 9999 9999.999 9999", true},
    {"below_one", "    0.001    0.000    0    0   -0.001    0    0.999    0",
     "    0.001    0.000    0    0   -0.001    0    0.999    0", true},
    {"integer_minus_zero", "    2.500  270.000 9999   -0  283.150   75 1013.200    1",
     canonical.substr(0, 23) + "    0" + canonical.substr(28), false},
    {"integer_leading_zero", "    2.500  270.000 0999    5  283.150   75 1013.200    1",
     "    2.500  270.000  999    5  283.150   75 1013.200    1", false},
    {"more_decimals_round", "9999.9994 -999.9994 1 1 1.0625 1 359.9375 1",
     " 9999.999 -999.999    1    1    1.062    1  359.938    1", false},
    {"trailing_blanks", canonical + "   ", canonical, false},
    {"one_column_short", canonical.substr(1), canonical, false},
    {"exponents", "2.5e0 2.7E2 9999 5 283.15d0 75 1.0132+3 1", canonical, false},
};

std::string time_step(const std::string& station_line, const char* line_end) {
  return "1995   1   1" + std::string(line_end) + station_line + line_end;
}

TEST(TimeStepFastPath, TableOfLinesGivesTheBytesOfTheRulesBothWays) {
  for (const LineCase& c : line_cases) {
    EXPECT_EQ(in_written_layout(c.station_line), c.in_layout) << c.name;
    for (const char* line_end : {"\r\n", "\n"}) {
      std::string input = time_step(c.station_line, line_end);
      for (std::uint32_t compared : {std::uint32_t{0}, every_station}) {
        StepShape shape{.subhourly = false, .n_stations = 1, .compared = compared};
        auto fast = fast_path(input, shape);
        EXPECT_EQ(fast, general_path(input, shape)) << c.name;
        EXPECT_EQ(fast.written, "1995   1   1\r\n" + c.written + "\r\n") << c.name;
        EXPECT_EQ(fast.status, 0) << c.name;
      }
    }
  }
}

struct TimeLineCase {
  const char* name;
  bool subhourly;
  std::string time_line;
  std::string written;
  bool in_layout;
};

const TimeLineCase time_line_cases[] = {
    {"hourly", false, "1995   1   1", "1995   1   1", true},
    {"hourly_free_form", false, "1995 1 1", "1995   1   1", false},
    {"hourly_leading_blank", false, " 1995   1   1", "1995   1   1", false},
    {"hourly_minus_zero", false, "1995   1  -0", "1995   1   0", false},
    {"hourly_leading_zero", false, "1995 001  01", "1995   1   1", false},
    {"negative_year", false, "-999  -1 -99", "-999  -1 -99", true},
    {"subhourly", true, "2010   5  13    0   2010   5  13 3600", "2010   5  13    0   2010   5  13 3600", true},
    {"subhourly_two_blanks", true, "2010   5  13    0  2010   5  13 3600", "2010   5  13    0   2010   5  13 3600",
     false},
};

TEST(TimeStepFastPath, TimeLinesGiveTheBytesOfTheRulesBothWays) {
  // Fields that fill their columns run into the one before: one value.
  EXPECT_FALSE(time_line_in_written_layout("19951000   1", false));
  EXPECT_FALSE(time_line_in_written_layout("2010   5  13    0   2010   5  1399999", true));
  for (const TimeLineCase& c : time_line_cases) {
    EXPECT_EQ(time_line_in_written_layout(c.time_line, c.subhourly), c.in_layout) << c.name;
    std::string input = c.time_line + "\n" + canonical + "\n";
    StepShape shape{.subhourly = c.subhourly, .n_stations = 1, .compared = 0};
    auto fast = fast_path(input, shape);
    EXPECT_EQ(fast, general_path(input, shape)) << c.name;
    EXPECT_EQ(fast.written, c.written + "\r\n" + canonical + "\r\n") << c.name;
  }
}

// A time line of the same year and day as the one before is taken from its
// hour field alone: that field must still be checked as the whole line is.
TEST(TimeStepFastPath, HourAfterATimeLineOfTheSameDayGivesTheBytesOfTheRules) {
  struct HourCase {
    const char* hour;  // the columns after "1995   1"
    bool in_layout;
  };
  const HourCase hours[] = {{"   2", true},  {"  23", true},   {"  -1", true},  {" -99", true},  {"   0", true},
                            {"  -0", false}, {"  01", false},  {"0001", false}, {"1000", false}, {"-100", false},
                            {"  1 ", false}, {"   1 ", false}, {" - 1", false}, {"  +1", false}, {"   ", false}};
  for (const HourCase& c : hours) {
    const std::string second = std::string("1995   1") + c.hour;
    EXPECT_EQ(time_line_in_written_layout(second, false), c.in_layout) << c.hour;
    std::string input = "1995   1   1\n" + canonical + "\n" + second + "\n" + canonical + "\n";
    StepShape shape{.subhourly = false, .n_stations = 1, .compared = 0};
    auto fast = fast_path(input, shape);
    EXPECT_EQ(fast, general_path(input, shape)) << '"' << c.hour << '"';
    if (c.in_layout) {
      EXPECT_EQ(fast.written.substr(fast.written.size() - 72, 12), second) << c.hour;
    }
  }
}

// Runs of hours of one day, the next hour most often one more than the one
// before: each line is taken as the rules take it and written back as read,
// across the hours whose text the shortcut knows and beyond them.
TEST(TimeStepFastPath, RunsOfHoursGiveTheBytesOfTheRules) {
  const std::vector<std::vector<int>> runs = {{0, 1, 2, 3},       {21, 22, 23, 24}, {97, 98, 99, 100, 101},
                                              {-3, -2, -1, 0, 1}, {5, 5, 4, 6, 9},  {998, 999}};
  for (const std::vector<int>& hours : runs) {
    std::string input;
    std::string expected;
    for (int hour : hours) {
      char time_line[16];
      std::snprintf(time_line, sizeof time_line, "1995   1%4d", hour);
      input += std::string(time_line) + "\n" + canonical + "\n";
      expected += std::string(time_line) + "\r\n" + canonical + "\r\n";
    }
    for (std::uint32_t compared : {0U, 1U}) {
      StepShape shape{.subhourly = false, .n_stations = 1, .compared = compared};
      auto fast = fast_path(input, shape);
      EXPECT_EQ(fast, general_path(input, shape)) << hours.front();
      EXPECT_EQ(fast.written, expected) << hours.front();
    }
  }
}

// Values spread over lines, nulls, slashes, repeat counts, quotes, the end of
// the file inside a step, values that do not fit: the general rules decide,
// and the fast paths must give the same values, bytes and diagnostics.
struct FileCase {
  const char* name;
  StepShape shape;
  std::string input;
};

const FileCase file_cases[] = {
    {"values_over_lines", {false, 2, 0}, "1995 1\n1\n2.5 270 9999 5\n283.15 75 1013.2 1 " + canonical + "\n"},
    {"commas", {false, 1, 0}, "1995,1,1\n2.5,270,9999,5,283.15,75,1013.2,1\n"},
    {"leading_comma_after_a_line", {false, 2, 0}, "1995 1 1\n" + canonical + "\n,2.5 270 9999 5 283.15 75 1013.2 1\n"},
    {"slash_keeps_earlier_step", {false, 2, 0}, "1995 1 1\n" + canonical + "\n" + canonical + "\n1995 1 2\n1.0 /\n"},
    {"slash_on_compared_station", {false, 2, 2}, "1995 1 1\n" + canonical + "\n" + canonical + "\n1995 1 2\n/\n"},
    {"repeat_count", {false, 1, 0}, "1995 1 1\n8*1\n"},
    {"empty_lines", {false, 1, 1}, "\n1995 1 1\n\n" + canonical + "\n"},
    {"end_inside_a_step", {false, 2, 1}, "1995 1 1\n" + canonical + "\n" + canonical + "\n1995 1 2\n" + canonical},
    {"last_line_without_end", {false, 1, 0}, "1995 1 1\n" + canonical},
    {"text_after_last_value", {false, 1, 0}, "1995 1 1\n" + canonical + " and more\n"},
    {"all_on_one_line", {false, 1, 1}, "1995 1 1 2.5 270 9999 5 283.15 75 1013.2 1\n"},
    {"too_wide", {false, 2, 0}, "1995 1 1\n" + canonical + "\n10000 -1000 10000 -1000 -9999 1 99999 1\n"},
    {"too_wide_time", {false, 1, 0}, "19950 -100 1\n" + canonical + "\n"},
    {"bad_character", {false, 2, 0}, "1995 1 1\n" + canonical + "\n2.5 270 99x9 5 283.15 75 1013.2 1\n"},
    {"quoted_value", {false, 1, 0}, "1995 1 1\n'2.5' 270 9999 5 283.15 75 1013.2 1\n"},
    {"out_of_range", {false, 1, 0}, "1995 1 1\n1e39 270 9999 5 283.15 75 1013.2 1\n"},
    // A header that lists no station: time lines alone.
    {"no_stations", {false, 0, 0}, "1995   1   1\n1995   1   2\n1995 1 3\n"},
    {"subhourly",
     {true, 1, 0},
     "2010   5  13    0   2010   5  13 3600\n" + canonical + "\n2010 5 13 3600 2010 5 14 0\n" + canonical + "\n"},
};

TEST(TimeStepFastPath, GeneralFormsReadAndWriteAsTheGeneralRules) {
  for (const FileCase& c : file_cases) {
    EXPECT_EQ(fast_path(c.input, c.shape), general_path(c.input, c.shape)) << c.name;
  }
}

// Held lines read as the general rules read them, whichever stations and
// values are looked at, and a held station with values changed is written
// as the general rules write it: the same values and bytes either way, a
// changed value fitting its field or not.
TEST(TimeStepFastPath, HeldValuesReadAndChangeAsTheGeneralRules) {
  using V = StationValue;
  const std::uint8_t value_sets[] = {
      every_value, static_cast<std::uint8_t>(value_bit(V::wind_speed) | value_bit(V::wind_dir)),
      value_bit(V::temperature), static_cast<std::uint8_t>(value_bit(V::cloud_cover) | value_bit(V::cloud_aux)),
      static_cast<std::uint8_t>(value_bit(V::obs_code) | value_bit(V::rel_humidity))};
  std::vector<FileCase> cases(std::begin(file_cases), std::end(file_cases));
  cases.push_back({"held_lines",
                   {false, 2, 0},
                   "1995 1 1\n" + canonical + "\n" + canonical + "\n1995 1 2\n" + canonical + "\n    1.500" +
                       canonical.substr(9) + "\n"});
  cases.push_back({"widest_held", {false, 1, 0}, "1995 1 1\n" + std::string(line_cases[9].station_line) + "\n"});
  for (const FileCase& c : cases) {
    for (std::uint32_t compared : {std::uint32_t{1}, every_station}) {
      for (std::uint8_t values : value_sets) {
        for (bool change : {false, true}) {
          StepShape shape = c.shape;
          shape.compared = compared;
          shape.compared_values = values;
          shape.change_compared = change;
          EXPECT_EQ(fast_path(c.input, shape), general_path(c.input, shape))
              << c.name << " values " << int{values} << (change ? " changed" : "");
        }
      }
    }
  }
}

TEST(TimeStepFastPath, SlashAfterAHeldLineKeepsItsValues) {
  // The first line is only held; the second step's "/" leaves all but its
  // first value as they were.
  StepShape shape{.subhourly = false, .n_stations = 1, .compared = 0};
  auto fast = fast_path("1995 1 1\n" + canonical + "\n1995 1 2\n1.0 /\n", shape);
  EXPECT_EQ(fast.written,
            "1995   1   1\r\n" + canonical + "\r\n1995   1   2\r\n    1.000" + canonical.substr(9) + "\r\n");
}

TEST(TimeStepFastPath, ChangedValueOfAHeldStationIsWrittenAnew) {
  using textio::Unit;
  // Marked as changed, only that value is written anew in the held line;
  // released first, the line is written from its values read at release:
  // the same bytes.
  for (bool release : {false, true}) {
    int in_fd = testing_support::memory_file("1995 1 1\n" + canonical + "\n" + canonical + "\n");
    int out_fd = testing_support::memory_file("");
    {
      Unit in({.number = 9, .name = "in", .handle = in_fd, .owns_handle = true});
      Unit out({.number = 10, .name = "out", .handle = out_fd, .owns_handle = false});
      SurfRecord record;
      std::int32_t end_of_file = 0;
      rds({false, 2}, in, record, end_of_file);
      ASSERT_TRUE(record.holds(1));
      if (release) record.release_held(1);
      EXPECT_EQ(record.holds(1), !release);
      record.set(StationValue::temperature, 1, -1.25F);
      wrs({false, 2}, out, record);
      out.close();
    }
    EXPECT_EQ(testing_support::file_bytes(out_fd), "1995   1   1\r\n" + canonical + "\r\n" + canonical.substr(0, 29) +
                                                       "  -1.250" + canonical.substr(37) + "\r\n")
        << release;
    ::close(out_fd);
  }
}

// F8.3 of an integer number of thousandths t, by the rules: "-" when t < 0,
// the integer digits ("0" for |t| < 1000), the point, three decimals,
// right-justified in eight columns. Returns where the text starts.
std::size_t f8_3_text(std::int32_t t, char (&field)[8]) {
  std::int32_t magnitude = t < 0 ? -t : t;
  std::memset(field, ' ', 8);
  int at = 8;
  for (int k = 0; k < 3; ++k, magnitude /= 10) field[--at] = static_cast<char>('0' + magnitude % 10);
  field[--at] = '.';
  do {
    field[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (t < 0) field[--at] = '-';
  return static_cast<std::size_t>(at);
}

// Every value F8.3 can show: its text reads, by the general rules, as a
// float that F8.3 writes as the same text and that holds its thousandths,
// and the line holding it is taken as in the written layout with that value.
TEST(TimeStepFastPath, EveryF8_3TextWritesBackAsItself) {
  std::string line = canonical;
  std::string spare;
  for (std::int32_t t = -999999; t <= 9999999; ++t) {
    char text[8];
    std::size_t start = f8_3_text(t, text);
    float read = 0;
    ASSERT_EQ(textio::scan_real(text + start, text + 8, textio::ends_nowhere, read, spare).fault,
              textio::NumberFault::none);
    char written[8];
    ASSERT_TRUE(textio::edit_real(written, 8, 3, read));
    ASSERT_EQ(std::memcmp(written, text, 8), 0) << t;
    float fast = thousandths_to_float(t < 0 ? -t : t);
    if (t < 0) fast = -fast;
    ASSERT_EQ(std::memcmp(&fast, &read, sizeof read), 0) << t;
    // Its thousandths, from the digits and from the float read alike.
    ASSERT_EQ(real_field_thousandths(text), t);
    ASSERT_EQ(std::lround(static_cast<double>(read) * 1000), t);
    if (t % 97 == 0 || t > 9990000 || t < -999000) {
      line.replace(29, 8, text, 8);
      ASSERT_TRUE(in_written_layout(line)) << line;
      float held = real_in_written_layout(line, StationValue::temperature);
      ASSERT_EQ(std::memcmp(&held, &read, sizeof read), 0) << t;
    }
  }
}

}  // namespace
}  // namespace palbrex::surfdat
