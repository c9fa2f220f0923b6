// The presence of a station's tested values, seen in a held line's text or
// asked value by value, against the missing values put in each case.

#include "surfdat/presence_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace palbrex::surfdat {
namespace {

using V = StationValue;

// Wind speed, temperature and humidity are tested; the wind direction is not.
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

PresenceCheck tested_at(std::size_t station) {
  PresenceCheck check(station);
  for (V value : {V::wind_speed, V::temperature, V::rel_humidity, V::temperature}) check.add(value);
  return check;
}

TEST(PresenceCheck, SeesAHeldLineByItsText) {
  for (const HeldCase& c : held_cases) {
    SurfRecord step;
    step.hold_line(0, all_there);
    step.hold_line(1, c.line);
    EXPECT_EQ(tested_at(1).all_present(step), c.all_present) << c.name;
  }
}

// A line not held, or one with a value set since it was read, is seen by
// its values.
TEST(PresenceCheck, AsksTheValuesOfALineNotHeldOrSetSince) {
  SurfRecord set_since;
  set_since.hold_line(0, held_cases[1].line);  // temperature missing as read
  set_since.set(V::temperature, 0, 280.0F);
  EXPECT_TRUE(tested_at(0).all_present(set_since));
  set_since.set(V::rel_humidity, 0, 9999);
  EXPECT_FALSE(tested_at(0).all_present(set_since));

  StationObs obs;
  obs.real(V::wind_speed) = 9999.5F;
  obs.real(V::temperature) = 283.0F;
  obs.integer(V::rel_humidity) = 80;
  SurfRecord not_held;
  not_held.set_station(0, obs);
  EXPECT_TRUE(tested_at(0).all_present(not_held));
  obs.real(V::wind_speed) = 9999.0F;
  not_held.set_station(0, obs);
  EXPECT_FALSE(tested_at(0).all_present(not_held));
}

}  // namespace
}  // namespace palbrex::surfdat
