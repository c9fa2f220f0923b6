// Runs stopped at random moments: a run over a file of several megabytes
// that replaces an existing output and list file is sent SIGKILL, SIGINT,
// SIGTERM or SIGHUP at a random time within its length. Afterwards each name
// holds its old bytes or the complete bytes of a run that ended normally,
// the output never older than the list file, and nothing else is left in the
// directory or in TMP. The one exception: SIGKILL, which cannot be held off,
// in the instant between naming a replacing file beside the old one and
// renaming it over it leaves that hidden name, holding the complete file.
//
// The files of a run are put in place as one set: a many-series run that
// replaces an output, a list file and a change log is sent SIGINT, SIGTERM
// or SIGHUP, most often near its end, where the files are synced and
// renamed; afterwards all three names hold their old bytes, or all three the
// complete new ones.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::names_in;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::write_bytes;

namespace {

// A sanitized build runs several times slower: fewer rounds keep the test short.
#if defined(__SANITIZE_ADDRESS__)
constexpr int rounds = 5;
#else
constexpr int rounds = 15;
#endif

const std::string old_output = "the output of an earlier run\r\n";
const std::string old_list = "the list file of an earlier run\r\n";

// Hourly, one station, a temperature gap of two steps in every hundred.
std::string big_input(int steps) {
  std::string text =
      "SURF.DAT        2.0             Kill test data\n1\nMany gaps\nNONE\n1995 1 0 2004 365 23 0 1\n14742\n";
  for (int i = 0; i < steps; ++i) {
    int day = 1 + (i / 24) % 365;
    int hour = i % 24;
    bool missing = i % 100 == 3 || i % 100 == 4;
    text += std::to_string(1995 + i / 8760) + " " + std::to_string(day) + " " + std::to_string(hour) + "\n";
    text += "2.5 270 0 5 " + std::string(missing ? "9999" : std::to_string(280 + i % 7) + ".5") + " 75 1013.25 1\n";
  }
  return text;
}

// Removes each hidden ".NAME.palbrex-PID-N" in `work` that holds exactly
// the complete new bytes of NAME (one of `complete`); any other is left for
// the check of the directory to find.
void remove_replacing_names_caught(const fs::path& work, const std::map<std::string, std::string>& complete) {
  for (const auto& [name, bytes] : complete) {
    std::string prefix = "." + name + ".palbrex-";
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
      std::string found = entry.path().filename().string();
      if (found.starts_with(prefix) && found.find_first_not_of("0123456789-", prefix.size()) == std::string::npos &&
          read_bytes(entry.path()) == bytes) {
        fs::remove(entry.path());
      }
    }
  }
}

// Hourly, five stations; each variable of each station has a gap of three
// time steps in every 97, at its own offset, so every series fills gaps.
std::string many_station_input(int steps) {
  const std::vector<std::string> stations = {"14742", "14743", "14744", "14745", "14746"};
  std::string text = "SURF.DAT        2.0             Kill test data\n1\nMany series\nNONE\n1995 1 0 2004 365 23 0 5\n";
  for (const std::string& station : stations) text += station + " ";
  text.back() = '\n';
  // Where each variable's value is among a station's eight (wind, temperature,
  // humidity, clouds, pressure), and the value it holds when present.
  const int slot_of[] = {0, 4, 5, 3, 6};
  for (int i = 0; i < steps; ++i) {
    text += std::to_string(1995 + i / 8760) + " " + std::to_string(1 + (i / 24) % 365) + " " +
            std::to_string(i % 24) + "\n";
    for (int s = 0; s < static_cast<int>(stations.size()); ++s) {
      std::string values[] = {std::to_string(2 + (i + s) % 5) + ".5", std::to_string(10 * ((i + s) % 36)),
                              "30",
                              std::to_string((i + s) % 10),
                              std::to_string(270 + (i + s) % 9) + ".5",
                              std::to_string(60 + (i + s) % 30),
                              "1013.25",
                              "1"};
      for (int v = 0; v < 5; ++v) {
        if ((i + 37 * s + 11 * v) % 97 < 3) values[slot_of[v]] = "9999";
      }
      for (int k = 0; k < 8; ++k) text += values[k] + (k == 7 ? "\n" : " ");
    }
  }
  return text;
}

struct Ending {
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;
};

// Starts the program in `work` with `arguments` (none: the dialogue, its
// answers from ../answers); `signal_number` is sent after `delay` unless it
// is 0. Waits for the end.
Ending run_killed(const fs::path& work, const fs::path& scratch, int signal_number, std::chrono::microseconds delay,
                  const std::vector<std::string>& arguments = {}) {
  std::vector<char*> argv = {const_cast<char*>("palbrex")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    setenv("TMP", scratch.c_str(), 1);
    int in = open("../answers", O_RDONLY);
    int out = open("../console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);  // as a shell starts a program
    execv(PALBREX_BINARY, argv.data());
    _exit(127);
  }
  if (signal_number != 0) {
    std::this_thread::sleep_for(delay);
    kill(pid, signal_number);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (WIFSIGNALED(wait_status)) return {-1, WTERMSIG(wait_status)};
  return {WEXITSTATUS(wait_status), 0};
}

// A kill test's directories (the run's own, beside its answers and
// console, and its scratch directory) and the arguments of its runs.
struct KillRoom {
  explicit KillRoom(const char* name, std::vector<std::string> run_arguments = {})
      : dir(name), root(dir.path()), work(root / "work"), scratch(root / "scratch"),
        arguments(std::move(run_arguments)) {
    fs::create_directories(work);
    fs::create_directories(scratch);
  }

  Ending run(int signal_number, std::chrono::microseconds delay) const {
    return run_killed(work, scratch, signal_number, delay, arguments);
  }

  // The length of a whole run, each after `reset`: the shortest of three,
  // the machine being shared.
  template <class Reset>
  std::chrono::microseconds whole_run_length(Reset reset) const {
    std::chrono::microseconds length = std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) {
      reset();
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(run(0, {}).status, 0) << read_bytes(root / "console");
      length = std::min(length,
                        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
    }
    return length;
  }

  palbrex::testing_support::TempDir dir;
  fs::path root, work, scratch;
  std::vector<std::string> arguments;
};

TEST(KillAnywhere, TheNamesHoldOldOrCompleteFiles) {
  const KillRoom room("palbrex-kill");
  const fs::path& root = room.root;
  const fs::path& work = room.work;
  const fs::path& scratch = room.scratch;
  const std::string input = big_input(80000);
  ASSERT_GT(input.size(), 3000000U);
  write_bytes(work / "in.dat", input);
  write_bytes(root / "answers", "in.dat\nout.dat\n14742\n5\n2\n");
  auto reset = [&] {
    write_bytes(work / "out.dat", old_output);
    write_bytes(work / "out.dat.lst", old_list);
  };

  const std::chrono::microseconds length = room.whole_run_length(reset);
  ASSERT_FALSE(testing::Test::HasFailure());
  const std::string new_output = read_bytes(work / "out.dat");
  const std::string new_list = read_bytes(work / "out.dat.lst");
  ASSERT_GT(new_output.size(), input.size());

  std::mt19937 random(20260101);
  const std::set<std::string> files = {"in.dat", "out.dat", "out.dat.lst"};
  int stopped = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int signal_number : {SIGKILL, SIGINT, SIGTERM, SIGHUP}) {
      reset();
      // Up to a fifth past the normal length, so the end of the run is hit too.
      std::chrono::microseconds delay(random() % (length.count() * 6 / 5 + 1));
      SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " + std::to_string(delay.count()) + " us");
      Ending end = room.run(signal_number, delay);
      if (end.status == 0) {
        EXPECT_EQ(read_bytes(work / "out.dat"), new_output);
        EXPECT_EQ(read_bytes(work / "out.dat.lst"), new_list);
      } else {
        ++stopped;
        EXPECT_EQ(end.signal, signal_number) << "exit status " << end.status << "\n" << read_bytes(root / "console");
        std::string output = read_bytes(work / "out.dat");
        std::string list = read_bytes(work / "out.dat.lst");
        EXPECT_TRUE(output == old_output || output == new_output) << output.size() << " bytes";
        EXPECT_TRUE(list == old_list || (list == new_list && output == new_output)) << list.size() << " bytes";
      }
      if (signal_number == SIGKILL) {
        remove_replacing_names_caught(work, {{"out.dat", new_output}, {"out.dat.lst", new_list}});
      }
      EXPECT_EQ(names_in(work), files);
      EXPECT_TRUE(fs::is_empty(scratch)) << "a scratch file is left";
      if (testing::Test::HasFailure()) break;
    }
  }
  // Most signals come before the end; a loaded machine may let more runs end.
  EXPECT_GT(stopped, rounds);
}

// The files of a many-series run with a list file and a change log, over
// old ones, stopped by SIGINT, SIGTERM or SIGHUP: a quarter of the signals
// at any moment of the run, the rest within its last fifth or just after,
// where the files are synced and renamed. All three names are old, or all
// three complete and new.
TEST(KillAnywhere, TheFilesOfARunAreOldOrNewTogether) {
  const KillRoom room("palbrex-kill-set", {"-q", "-s", "all", "-t", "all", "-l", "6", "--list=out.lst",
                                           "--log=log.csv", "in.dat", "out.dat"});
  const fs::path& root = room.root;
  const fs::path& work = room.work;
  const fs::path& scratch = room.scratch;
  const std::string input = many_station_input(20000);
  ASSERT_GT(input.size(), 3000000U);
  write_bytes(work / "in.dat", input);
  write_bytes(root / "answers", "");  // the option form asks nothing
  const std::map<std::string, std::string> old_files = {{"out.dat", old_output},
                                                        {"out.lst", old_list},
                                                        {"log.csv", "the change log of an earlier run\n"}};
  auto reset = [&] {
    for (const auto& [name, bytes] : old_files) write_bytes(work / name, bytes);
  };
  auto files_now = [&] {
    std::map<std::string, std::string> now;
    for (const auto& [name, bytes] : old_files) now[name] = read_bytes(work / name);
    return now;
  };

  const std::chrono::microseconds length = room.whole_run_length(reset);
  ASSERT_FALSE(testing::Test::HasFailure());
  const std::map<std::string, std::string> new_files = files_now();
  for (const auto& [name, bytes] : new_files) ASSERT_NE(bytes, old_files.at(name)) << name;
  ASSERT_GT(new_files.at("log.csv").size(), 100000U) << "too few values filled to log";

  std::mt19937 random(20260102);
  const std::set<std::string> names = {"in.dat", "out.dat", "out.lst", "log.csv"};
  int stopped = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      reset();
      auto span = static_cast<unsigned long>(length.count());
      std::chrono::microseconds delay(random() % 4 == 0 ? random() % (span + 1)
                                                        : span * 4 / 5 + random() % (span / 4 + 1));
      SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " + std::to_string(delay.count()) + " us of " +
                   std::to_string(length.count()));
      Ending end = room.run(signal_number, delay);
      std::map<std::string, std::string> now = files_now();
      if (end.status == 0) {
        EXPECT_TRUE(now == new_files) << "a run that ended normally left other files";
      } else {
        ++stopped;
        EXPECT_EQ(end.signal, signal_number) << "exit status " << end.status << "\n" << read_bytes(root / "console");
        EXPECT_TRUE(now == old_files || now == new_files)
            << "out.dat " << (now["out.dat"] == new_files.at("out.dat") ? "new" : "not new") << ", out.lst "
            << (now["out.lst"] == new_files.at("out.lst") ? "new" : "not new") << ", log.csv "
            << (now["log.csv"] == new_files.at("log.csv") ? "new" : "not new");
      }
      EXPECT_EQ(names_in(work), names);
      EXPECT_TRUE(fs::is_empty(scratch)) << "a scratch file is left";
      if (testing::Test::HasFailure()) break;
    }
  }
  EXPECT_GT(stopped, rounds);
}

}  // namespace
