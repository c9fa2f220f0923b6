// The missing values of a station, all at once: of held lines, seen in
// their columns, and of stations held no more or changed since, from their
// values; the bits worked out by hand, and each against the record's own
// answer value by value.

#include "surfdat/missing_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace palbrex::surfdat {
namespace {

using enum StationValue;

// The record's answer for each value in turn.
std::uint8_t missing_one_by_one(const SurfRecord& record, std::size_t s) {
  std::uint8_t bits = 0;
  for_each_station_value([&](auto v) {
    if (record.missing(v, s)) bits |= value_bit(v);
  });
  return bits;
}

TEST(MissingValues, HeldLinesAreSeenInTheirColumns) {
  struct Case {
    std::string line;
    std::uint8_t missing;
  };
  const std::vector<Case> cases = {
      {"    2.500  270.000 9999    5  283.150   75 1013.200    1", value_bit(cloud_aux)},
      {" 9999.000 9999.000 9999 9999 9999.000 9999 9999.000 9999", every_value},
      // 9999.999 is a value like any other; 9999 is the integers' missing value.
      {" 9999.999 9999.999 9999 9999 9999.999 9999 9999.999 9999",
       value_bit(cloud_aux) | value_bit(cloud_cover) | value_bit(rel_humidity) | value_bit(obs_code)},
      {" 9999.000    0.000    0    0 9999.000    0    0.000    0", value_bit(wind_speed) | value_bit(temperature)},
      {"   -0.001 -999.999 -999  -99    0.000   99 9999.000 9999", value_bit(pressure) | value_bit(obs_code)},
      // A field that begins as the missing text but goes on otherwise.
      {" 9999.500  270.000 9998    5 9999.001   75 1013.200    1", 0},
  };
  for (const Case& c : cases) {
    SurfRecord record;
    record.hold_line(3, c.line);
    EXPECT_EQ(missing_values(record, 3), c.missing) << c.line;
    EXPECT_EQ(missing_one_by_one(record, 3), c.missing) << c.line;
  }
}

// Lines whose fields are each the missing text, that text with one column
// changed, or an ordinary value: all fields are told apart at once, none
// running into the next.
TEST(MissingValues, EachFieldIsToldApartFromTextsOneColumnAway) {
  const std::string every_missing = " 9999.000 9999.000 9999 9999 9999.000 9999 9999.000 9999";
  std::mt19937 rng(7);
  for (int trial = 0; trial < 2000; ++trial) {
    std::string line = every_missing;
    std::uint8_t expected = 0;
    for (std::size_t v = 0; v < station_value_count; ++v) {
      const LineField& field = station_fields[v];
      const auto width = static_cast<std::size_t>(field.width);
      switch (rng() % 3) {
        case 0:
          expected |= value_bit(static_cast<StationValue>(v));
          break;
        case 1:  // one column off: a digit, the point, or a blank before it
          line[field.offset + rng() % width] = "0189 -."[rng() % 7];
          break;
        default:
          line.replace(field.offset, width, std::string(width - 1, ' ') + "1");
      }
    }
    // A column changed to what it held already leaves the field missing.
    SurfRecord record;
    record.hold_line(0, line);
    const std::uint8_t found = missing_values(record, 0);
    EXPECT_EQ(found, missing_one_by_one(record, 0)) << line;
    EXPECT_EQ(found & expected, expected) << line;
  }
}

TEST(MissingValues, ValuesSetSinceOrStationsNotHeldAreSeenInTheirValues) {
  SurfRecord record;
  record.hold_line(0, " 9999.000  270.000 9999    5  283.150   75 1013.200    1");
  // Its line still says 9999.000 for the speed, set since.
  record.set(wind_speed, 0, 2.5F);
  record.set(rel_humidity, 0, missing_value::integer);
  EXPECT_EQ(missing_values(record, 0), value_bit(cloud_aux) | value_bit(rel_humidity));

  StationObs obs;
  obs.real(temperature) = missing_value::real;
  obs.integer(obs_code) = missing_value::integer;
  obs.real(pressure) = 9999.001F;
  record.set_station(1, obs);
  EXPECT_EQ(missing_values(record, 1), value_bit(temperature) | value_bit(obs_code));

  for (std::size_t s : {std::size_t{0}, std::size_t{1}})
    EXPECT_EQ(missing_values(record, s), missing_one_by_one(record, s)) << s;
}

// What the scan asks of a station: whether any of the values its series
// test is missing. Here wind speed, temperature and humidity are tested,
// the wind direction is not.
const std::string all_there = "    2.500  270.000  999    5  283.150   75 1013.200    1";

struct HeldCase {
  const char* name;
  std::string line;
  bool all_present;
};

const HeldCase held_cases[] = {
    {"every_value_there", all_there, true},
    {"temperature_missing", "    2.500  270.000  999    5 9999.000   75 1013.200    1", false},
    {"humidity_missing", "    2.500  270.000  999    5  283.150 9999 1013.200    1", false},
    {"wind_speed_missing", " 9999.000  270.000  999    5  283.150   75 1013.200    1", false},
    {"untested_direction_missing", "    2.500 9999.000  999    5  283.150   75 1013.200    1", true},
    {"begins_as_missing_but_is_there", " 9999.500  270.000  999    5 9999.001 9998 1013.200    1", true},
};

// The scan adds the value of each series of a station, some twice.
AnyMissing tested() {
  AnyMissing check;
  for (StationValue value : {wind_speed, temperature, rel_humidity, temperature}) check.add(value_bit(value));
  return check;
}

TEST(AnyMissing, SeesAHeldLineByItsText) {
  for (const HeldCase& c : held_cases) {
    SurfRecord step;
    step.hold_line(0, all_there);
    step.hold_line(1, c.line);
    EXPECT_EQ(tested().in(step, 1), !c.all_present) << c.name;
  }
}

// A line not held, or one with a value set since it was read, is seen by
// its values.
TEST(AnyMissing, AsksTheValuesOfALineNotHeldOrSetSince) {
  SurfRecord set_since;
  set_since.hold_line(0, held_cases[1].line);  // temperature missing as read
  set_since.set(temperature, 0, 280.0F);
  EXPECT_FALSE(tested().in(set_since, 0));
  set_since.set(rel_humidity, 0, 9999);
  EXPECT_TRUE(tested().in(set_since, 0));

  StationObs obs;
  obs.real(wind_speed) = 9999.5F;
  obs.real(temperature) = 283.0F;
  obs.integer(rel_humidity) = 80;
  SurfRecord not_held;
  not_held.set_station(0, obs);
  EXPECT_FALSE(tested().in(not_held, 0));
  obs.real(wind_speed) = 9999.0F;
  not_held.set_station(0, obs);
  EXPECT_TRUE(tested().in(not_held, 0));
}

}  // namespace
}  // namespace palbrex::surfdat
