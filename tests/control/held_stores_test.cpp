// The held window and the written store, given budgets small enough that
// a few time steps spill them, give back every time step as it came, through
// spill, drain and spill again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/held_window.hpp"
#include "control/written_store.hpp"
#include "surfdat/time_step_layout.hpp"
#include "surfdat/time_step_write.hpp"
#include "textio/run_end.hpp"

namespace palbrex::control {
namespace {

constexpr std::int32_t stations = 2;
constexpr surfdat::StepLayout hourly{false, stations};

// Time step `seq` of an hourly file, values that tell it from the others.
surfdat::SurfRecord step_numbered(std::int64_t seq, std::int32_t hour) {
  surfdat::SurfRecord r;
  r.set_time_line_fields(false, {1995, 1 + static_cast<std::int32_t>(seq / 24), hour, 0, 0, 0, 0, 0});
  using V = surfdat::StationValue;
  for (std::size_t s = 0; s < stations; ++s) {
    surfdat::StationObs obs;
    float v = static_cast<float>(seq) + 0.25F * static_cast<float>(s);
    obs.real(V::wind_speed) = v;
    obs.real(V::wind_dir) = 180.5F;
    obs.integer(V::cloud_aux) = static_cast<std::int32_t>(seq % 100);
    obs.integer(V::cloud_cover) = 5;
    obs.real(V::temperature) = v + 200;
    obs.integer(V::rel_humidity) = 70;
    obs.real(V::pressure) = 1013.125F;
    obs.integer(V::obs_code) = static_cast<std::int32_t>(s);
    r.set_station(s, obs);
  }
  return r;
}

std::string text_of(const surfdat::SurfRecord& r) {
  std::string text(surfdat::time_step_width(hourly), ' ');
  EXPECT_TRUE(surfdat::format_time_step(text.data(), hourly, r));
  return text;
}

class Window {
 public:
  // 3.5 time steps' text: the fourth one held spills the window.
  Window() : window_(hourly, surfdat::time_step_width(hourly) * 7 / 2) {}

  void hold(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i, ++next_) window_.hold(step_numbered(next_, static_cast<int>(next_ % 24)), next_);
  }
  // Releases the steps before `keep_from`, checking each against the step held.
  void release_before(std::int64_t keep_from) {
    window_.release_before(keep_from, [&](const surfdat::SurfRecord& step, std::int64_t seq) {
      EXPECT_EQ(seq, released_ + 1);
      released_ = seq;
      EXPECT_EQ(text_of(step), text_of(step_numbered(seq, static_cast<int>(seq % 24)))) << "time step " << seq;
    });
    EXPECT_EQ(released_, std::min(keep_from, next_) - 1);
  }
  HeldWindow& window() { return window_; }

 private:
  HeldWindow window_;
  std::int64_t next_ = 1;
  std::int64_t released_ = 0;
};

TEST(HeldWindow, GivesBackEveryStepThroughSpillDrainAndSpillAgain) {
  Window w;
  w.hold(3);
  w.release_before(2);
  w.hold(10);  // spilled
  w.release_before(7);
  w.hold(2);
  w.release_before(100);  // drained
  EXPECT_TRUE(w.window().empty());
  w.hold(2);
  w.release_before(100);
  w.hold(20);  // spilled again
  w.release_before(30);
  w.release_before(100);
  EXPECT_TRUE(w.window().empty());
}

TEST(HeldWindow, AStepWhoseTimeLineRunsTogetherReadsBackAsFromAnyFile) {
  // Hour 1000 fills its I4 field and runs into the day before it: its text
  // reads back as other values, and the second station line's "." ends the
  // run as a character no integer holds.
  HeldWindow window(hourly);
  window.hold(step_numbered(1, 5), 1);
  window.hold(step_numbered(2, 1000), 2);
  std::int64_t released = 0;
  try {
    window.release_before(3, [&](const surfdat::SurfRecord&, std::int64_t seq) { released = seq; });
    FAIL() << "the time step read back";
  } catch (const textio::RunEnd& end) {
    EXPECT_EQ(end.status(), textio::exit_conversion);
    EXPECT_NE(end.diagnostic().find("invalid character '.' in an integer"), std::string::npos) << end.diagnostic();
  }
  EXPECT_EQ(released, 1);
}

// A time step of three stations whose every line tells it and its station
// from the others, as written ('w') or as read ('r').
std::string step_text(std::int64_t seq, char how) {
  const char mark = static_cast<char>('a' + seq % 26);
  std::string text(surfdat::hourly_time_line_width, mark);
  text += "\r\n";
  for (char station : {'0', '1', '2'}) {
    text += how;
    text.append(surfdat::station_line_width - 2, mark);
    text += station;
    text += "\r\n";
  }
  return text;
}

TEST(WrittenStore, GivesBackEveryStationsLinesThroughSpillDrainAndSpillAgain) {
  // An entry of one station takes 132 bytes, read text kept, one of two
  // 246: a few of them spill the budget.
  WrittenStore store(false, true, 500);
  // Time step seq keeps the stations of its set; each entry's position.
  const std::uint32_t sets[] = {0b001, 0b101, 0b010, 0b100};
  std::vector<std::int64_t> entries(40, -1);
  std::int64_t next = 1;
  auto keep = [&](int n) {
    for (int i = 0; i < n; ++i, ++next) {
      std::string written = step_text(next, 'w');
      std::string read = step_text(next, 'r');
      entries[static_cast<std::size_t>(next)] = store.keep({written, read}, sets[next % 4]);
    }
  };
  // Reads the entries from..to one after another, each station of each.
  auto expect = [&](std::int64_t from, std::int64_t to) {
    std::int64_t entry = entries[static_cast<std::size_t>(from)];
    for (std::int64_t seq = from; seq <= to; ++seq) {
      std::string written = step_text(seq, 'w');
      std::string read = step_text(seq, 'r');
      WrittenStore::Lines lines{};
      for (std::size_t s = 0; s < 3; ++s) {
        if ((sets[seq % 4] >> s & 1U) == 0) continue;
        lines = store.lines(entry, s);
        EXPECT_EQ(lines.time_line, written.substr(0, 14)) << seq;
        EXPECT_EQ(lines.written, written.substr(surfdat::station_line_offset(false, s), 58)) << seq << " " << s;
        EXPECT_EQ(lines.read, read.substr(surfdat::station_line_offset(false, s), 56)) << seq << " " << s;
      }
      entry = lines.next;
    }
    EXPECT_EQ(entry, to + 1 < next ? entries[static_cast<std::size_t>(to + 1)] : store.end());
  };
  keep(2);
  expect(1, 2);
  keep(6);  // spilled
  expect(3, 8);
  expect(1, 2);
  store.drop_before(entries[5]);
  keep(1);
  expect(5, 9);
  store.drop_before(store.end());  // drained
  keep(2);
  expect(10, 11);
  keep(5);  // spilled again
  store.drop_before(entries[12]);
  expect(12, 16);
}

}  // namespace
}  // namespace palbrex::control
