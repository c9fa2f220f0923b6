// The gap tracker with the linear fill, fed time steps directly: what it
// answers for each, what becomes of each stretch, and the values its fill
// gives, as the record layout writes them.

#include "gapfill/gap_tracker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gapfill/fill_rules.hpp"
#include "surfdat/variables.hpp"
#include "textio/output_edits.hpp"

namespace {

using palbrex::gapfill::GapTracker;
using palbrex::gapfill::Outcome;
using palbrex::surfdat::SurfRecord;
using V = palbrex::surfdat::StationValue;
using Answer = GapTracker::Answer;

// The missing-value marker as these steps carry it: 9999 in the real fields and, through MI, the
// same number in the integer cloud and humidity fields.
constexpr float M = 9999.0F;
constexpr int MI = 9999;

// A time step whose station 1 (position 0) has these values.
SurfRecord step(float speed, float direction, int aux, int cover, float temperature, int humidity, float pressure) {
  SurfRecord r;
  r.set(V::wind_speed, 0, speed);
  r.set(V::wind_dir, 0, direction);
  r.set(V::cloud_aux, 0, aux);
  r.set(V::cloud_cover, 0, cover);
  r.set(V::temperature, 0, temperature);
  r.set(V::rel_humidity, 0, humidity);
  r.set(V::pressure, 0, pressure);
  return r;
}

// Each of these five helpers varies the values of one variable and keeps the others present, so an
// answer can be put down to the series under test.
SurfRecord temp(float t) { return step(2, 180, 30, 5, t, 80, 1013); }
SurfRecord wind(float speed, float direction) { return step(speed, direction, 30, 5, 280, 80, 1013); }
SurfRecord humidity(int rh) { return step(2, 180, 30, 5, 280, rh, 1013); }
SurfRecord cloud(int aux, int cover) { return step(2, 180, aux, cover, 280, 80, 1013); }
SurfRecord pressure(float p) { return step(2, 180, 30, 5, 280, 80, p); }

std::string f83(float value) {
  char text[8];
  // The buffer is exactly the 8-character field with no room for a terminator, so the string below
  // is built with an explicit length.
  palbrex::textio::edit_real(text, 8, 3, value);
  std::string s(text, 8);
  // Leading blanks are dropped so that expected values can be written plainly, as "3.000" for "
  // 3.000". A wholly blank field would make substr throw.
  return s.substr(s.find_first_not_of(' '));
}

GapTracker tracker(int var_type, int hour_limit) {
  const std::int32_t station_ids[] = {725};
  palbrex::gapfill::FillMethods methods(palbrex::gapfill::FillRules::interpolating(hour_limit), {false, 1},
                                        station_ids);
  return methods.track(palbrex::surfdat::variable(var_type), 0);
}

std::vector<Answer> feed_all(GapTracker& t, const std::vector<SurfRecord>& steps) {
  std::vector<Answer> answers;
  const SurfRecord* previous = nullptr;
  for (const SurfRecord& s : steps) {
    // The first step has no step before it and is fed with a null previous. Later ones get the
    // address of their neighbour in the vector, which stays put because steps is not changed
    // during the loop.
    answers.push_back(t.feed(s, previous));
    previous = &s;
  }
  return answers;
}

// The stretch's time steps with the fill applied to the missing ones; the
// last, the closing one, stays as read.
std::vector<SurfRecord> filled(const GapTracker& t, std::vector<SurfRecord> stretch) {
  for (std::size_t i = 0; i + 1 < stretch.size(); ++i) {
    t.decision().fill->apply(stretch[i], static_cast<std::int32_t>(i + 1));
  }
  return stretch;
}

TEST(GapTracker, TemperatureWithinTheLimitIsFilled) {
  // 275.4 -> 276.9 over three steps: weight 0.33333334, D = 1.5, S = 0.5.
  GapTracker t = tracker(2, 3);
  std::vector<SurfRecord> steps = {temp(275.4F), temp(M), temp(M), temp(276.9F)};
  EXPECT_EQ(feed_all(t, steps), (std::vector{Answer::pass, Answer::hold, Answer::hold, Answer::fill}));
  EXPECT_EQ(t.stretch_length(), 3);
  std::vector<SurfRecord> out = filled(t, {steps[1], steps[2], steps[3]});
  EXPECT_EQ(f83(out[0].real(V::temperature, 0)), "275.900");
  EXPECT_EQ(f83(out[1].real(V::temperature, 0)), "276.400");
  EXPECT_EQ(f83(out[2].real(V::temperature, 0)), "276.900");
  EXPECT_FALSE(t.stretch_open());
}

TEST(GapTracker, PressureWithinTheLimitIsFilledAndNothingElseChanges) {
  // 1013.2 -> 1010.2 over three steps: D = -3.0, S = -1.0.
  GapTracker t = tracker(5, 3);
  std::vector<SurfRecord> steps = {pressure(1013.2F), pressure(M), pressure(M), pressure(1010.2F)};
  steps[2].set(V::temperature, 0, M);  // another variable's gap is not this series'
  EXPECT_EQ(feed_all(t, steps), (std::vector{Answer::pass, Answer::hold, Answer::hold, Answer::fill}));
  std::vector<SurfRecord> out = filled(t, {steps[1], steps[2], steps[3]});
  EXPECT_EQ(f83(out[0].real(V::pressure, 0)), "1012.200");
  EXPECT_EQ(f83(out[1].real(V::pressure, 0)), "1011.200");
  EXPECT_EQ(f83(out[2].real(V::pressure, 0)), "1010.200");
  EXPECT_EQ(out[1].real(V::temperature, 0), M);
  EXPECT_EQ(out[0].real(V::temperature, 0), 280.0F);
}

TEST(GapTracker, AGapThatGrowsPastTheLimitIsReleasedAtOnce) {
  // Limit 2: one missing step may be filled; with the second the stretch is
  // at least 3 long, so nothing need be held any more.
  GapTracker t = tracker(2, 2);
  EXPECT_EQ(feed_all(t, {temp(275.4F), temp(M), temp(M), temp(M), temp(276.9F), temp(277)}),
            (std::vector{Answer::pass, Answer::hold, Answer::release, Answer::release, Answer::release, Answer::pass}));
  // Counting goes on after the release: three missing steps and the closing one make 4.
  EXPECT_EQ(t.stretch_length(), 4);
  // A limit of 1 or less fills nothing and holds nothing.
  GapTracker none = tracker(2, 1);
  // Even a single missing step makes a stretch of 2 with its close, already more than 1, so the
  // first missing step is answered with release.
  EXPECT_EQ(feed_all(none, {temp(275.4F), temp(M), temp(276.9F)}),
            (std::vector{Answer::pass, Answer::release, Answer::release}));
}

TEST(GapTracker, WindGoesTheShortWayRoundThroughNorth) {
  // 2.0/350 -> 5.0/20: speed S = 1.0; direction D = -330 + 360 = 30, S = 10.
  GapTracker t = tracker(1, 3);
  std::vector<SurfRecord> steps = {wind(2, 350), wind(M, M), wind(M, 355), wind(5, 20)};
  EXPECT_EQ(feed_all(t, steps), (std::vector{Answer::pass, Answer::hold, Answer::hold, Answer::fill}));
  std::vector<SurfRecord> out = filled(t, {steps[1], steps[2], steps[3]});
  EXPECT_EQ(f83(out[0].real(V::wind_speed, 0)) + " " + f83(out[0].real(V::wind_dir, 0)), "3.000 360.000");
  EXPECT_EQ(f83(out[1].real(V::wind_speed, 0)) + " " + f83(out[1].real(V::wind_dir, 0)), "4.000 10.000");
  EXPECT_EQ(f83(out[2].real(V::wind_speed, 0)) + " " + f83(out[2].real(V::wind_dir, 0)), "5.000 20.000");
}

TEST(GapTracker, WindDirectionMissingAtEitherEndIsNotFilled) {
  GapTracker at_close = tracker(1, 5);
  // The stretch of 2 is well within the limit of 5, so the release comes from the missing closing
  // direction and not from the length.
  EXPECT_EQ(feed_all(at_close, {wind(2, 350), wind(M, M), wind(5, M)}),
            (std::vector{Answer::pass, Answer::hold, Answer::release}));
  GapTracker before = tracker(1, 5);
  // The missing direction before the gap does not stop the hold; the release comes at the closing
  // step.
  EXPECT_EQ(feed_all(before, {wind(2, M), wind(M, M), wind(5, 20)}),
            (std::vector{Answer::pass, Answer::hold, Answer::release}));
  // The speed alone decides a gap: a missing direction with the speed there
  // opens none.
  GapTracker speed = tracker(1, 5);
  EXPECT_EQ(feed_all(speed, {wind(2, 350), wind(3, M), wind(4, 10)}),
            (std::vector{Answer::pass, Answer::pass, Answer::pass}));
}

TEST(GapTracker, HumidityRoundsHalvesAwayFromZero) {
  // 80 -> 85 over three: S = 1.6666667; X = 1.67, 3.33, 5 -> 82, 83, 85.
  GapTracker t = tracker(3, 5);
  std::vector<SurfRecord> steps = {humidity(80), humidity(MI), humidity(MI), humidity(85)};
  feed_all(t, steps);
  std::vector<SurfRecord> out = filled(t, {steps[1], steps[2], steps[3]});
  EXPECT_EQ((std::vector{out[0].integer(V::rel_humidity, 0), out[1].integer(V::rel_humidity, 0), out[2].integer(V::rel_humidity, 0)}),
            (std::vector{82, 83, 85}));
  // 80 -> 81 over two: X = 0.5 rounds to 1 for both.
  GapTracker half = tracker(3, 5);
  std::vector<SurfRecord> two = {humidity(80), humidity(MI), humidity(81)};
  feed_all(half, two);
  std::vector<SurfRecord> halves = filled(half, {two[1], two[2]});
  EXPECT_EQ(halves[0].integer(V::rel_humidity, 0), 81);
}

TEST(GapTracker, CloudTakesTheClosingCeilingThroughout) {
  GapTracker t = tracker(4, 5);
  std::vector<SurfRecord> steps = {cloud(10, 4), cloud(MI, MI), cloud(12, 8)};
  EXPECT_EQ(feed_all(t, steps), (std::vector{Answer::pass, Answer::hold, Answer::fill}));
  std::vector<SurfRecord> out = filled(t, {steps[1], steps[2]});
  EXPECT_EQ(out[0].integer(V::cloud_cover, 0), 6);
  EXPECT_EQ(out[0].integer(V::cloud_aux, 0), 12);
  EXPECT_EQ(out[1].integer(V::cloud_aux, 0), 12);
}

TEST(GapTracker, ALeadingGapHasNoValueBeforeItAndIsLeft) {
  GapTracker t = tracker(3, 5);
  // The missing steps are held at first and released when 70 closes the gap with nothing before it
  // to start from. That 70 then serves as the value before the next gap, which is filled.
  EXPECT_EQ(feed_all(t, {humidity(MI), humidity(MI), humidity(70), humidity(MI), humidity(74)}),
            (std::vector{Answer::hold, Answer::hold, Answer::release, Answer::hold, Answer::fill}));
}

TEST(GapTracker, AGapOpenAtTheEndIsReleased) {
  GapTracker t = tracker(2, 5);
  feed_all(t, {temp(280), temp(M)});
  EXPECT_TRUE(t.stretch_open());
  // The end of the input closes no gap, so finish() has to let go of what is still held. It also
  // ends the stretch, which is why a second call has nothing left to release.
  EXPECT_EQ(t.finish(), Answer::release);
  EXPECT_FALSE(t.stretch_open());
  EXPECT_EQ(t.finish(), Answer::pass);
}

TEST(GapTracker, SaysWhyAStretchIsLeftFirstReasonFirst) {
  // A start with the file comes before any other reason, then the length,
  // then the end of the input, then a missing value at an end.
  constexpr int temperature = 2;
  constexpr int wind_type = 1;
  struct Row {
    int var_type;
    std::vector<SurfRecord> steps;
    int limit;
    bool at_end;
    Outcome outcome;
  };
  const std::vector<Row> rows = {
      {temperature, {temp(M), temp(M), temp(281)}, 5, false, Outcome::leading},
      {temperature, {temp(M), temp(M), temp(M), temp(M)}, 2, true, Outcome::leading},
      {temperature, {temp(280), temp(M), temp(M), temp(281)}, 3, false, Outcome::filled},
      {temperature, {temp(280), temp(M), temp(M), temp(281)}, 2, false, Outcome::too_long},
      {temperature, {temp(280), temp(M), temp(M)}, 2, true, Outcome::too_long},
      {temperature, {temp(280), temp(M), temp(M)}, 5, true, Outcome::open_at_end},
      {wind_type, {wind(2, M), wind(M, M), wind(5, 20)}, 5, false, Outcome::end_value_missing},
      {wind_type, {wind(2, 350), wind(M, M), wind(5, M)}, 5, false, Outcome::end_value_missing},
      {wind_type, {wind(2, M), wind(M, M), wind(M, M), wind(5, 20)}, 2, false, Outcome::too_long},
  };
  for (const Row& row : rows) {
    GapTracker t = tracker(row.var_type, row.limit);
    feed_all(t, row.steps);
    if (row.at_end) t.finish();
    EXPECT_FALSE(t.stretch_open());
    EXPECT_EQ(t.decision().outcome, row.outcome) << "limit " << row.limit << ", " << row.steps.size() << " steps";
    EXPECT_EQ(t.decision().fill != nullptr, row.outcome == Outcome::filled);
  }
}

TEST(GapTracker, OverlappingGapsOfTwoSeriesAnswerEachForItself) {
  // Temperature and humidity of one station, overlapping gaps: each tracker
  // sees only its own value.
  std::vector<SurfRecord> steps = {step(2, 180, 30, 5, 280, 80, 1013), step(2, 180, 30, 5, M, 80, 1013),
                                   step(2, 180, 30, 5, M, MI, 1013), step(2, 180, 30, 5, 283, MI, 1013),
                                   step(2, 180, 30, 5, 284, 86, 1013)};
  GapTracker t = tracker(2, 5);
  GapTracker rh = tracker(3, 5);
  // The fourth step closes the temperature gap while humidity is still missing, so the same record
  // is answered with fill here and with hold below. The humidity gap closes one step later.
  EXPECT_EQ(feed_all(t, steps), (std::vector{Answer::pass, Answer::hold, Answer::hold, Answer::fill, Answer::pass}));
  EXPECT_EQ(feed_all(rh, steps), (std::vector{Answer::pass, Answer::pass, Answer::hold, Answer::hold, Answer::fill}));
}

}  // namespace
