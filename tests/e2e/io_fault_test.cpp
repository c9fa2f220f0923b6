// Fault injection, call by call: the program runs with a preloaded library
// (io_fault_shim.cpp) that makes its Nth file call fail, for N = 1, 2, ...
// until a run makes fewer calls than N; once with a fault that passes and
// once with one that stays. Whatever call fails, the run either gets past it
// (an interrupted read or write is tried again) and leaves exactly the files
// of a clean run, or ends with status 12 and a diagnostic that names a unit,
// leaving the input as it was, the old output and list file in place (the
// list file new only after the output was put in place), and no temporary
// or scratch file anywhere.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::EnvSetting;
using palbrex::testing_support::names_in;
using palbrex::testing_support::Outcome;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::run_binary;
using palbrex::testing_support::write_bytes;

namespace {

// Hourly, one station, the temperature missing at hours 2 and 4: two gaps,
// each held in memory until its closing time step.
const std::string input =
    "SURF.DAT        2.0             Fault injection data\n1\nTwo gaps\nNONE\n1995 1 1 1995 1 5 0 1\n14742\n"
    "1995 1 1\n2.5 270 9999 5 283.5 75 1013.2 1\n"
    "1995 1 2\n3 180 0 8 9999 100 1012.75 2\n"
    "1995 1 3\n3.5 190 0 8 284.5 90 1012.5 3\n"
    "1995 1 4\n3 180 0 8 9999 100 1012.75 2\n"
    "1995 1 5\n3.5 190 0 8 285.5 90 1012.5 3\n";
const std::string answers = "in.dat\nout.dat\n14742\n5\n2\n";

// One gap of 40000 time steps with a limit that lets it be filled: it is
// held whole, more than is kept in memory, so it goes through a scratch file.
std::string scratch_gap_input() {
  std::string text =
      "SURF.DAT        2.0             Fault injection data\n1\nOne long gap\nNONE\n1995 1 1 1995 1 5 0 1\n14742\n"
      "1995 1 1\n2.5 270 9999 5 283.5 75 1013.2 1\n";
  for (int i = 0; i < 40000; ++i) text += "1995 1 2\n3 180 0 8 9999 100 1012.75 2\n";
  return text + "1995 1 3\n3.5 190 0 8 284.5 90 1012.5 3\n";
}
const std::string scratch_gap_answers = "in.dat\nout.dat\n14742\n40001\n2\n";
const std::string old_output = "the output of an earlier run\r\n";
const std::string old_list = "the list file of an earlier run\r\n";

struct Mode {
  std::string name;
  int error;
  bool persistent;
  bool no_unnamed_files;     // the file system refuses O_TMPFILE: named temporary files
  bool scratch_gap = false;  // the input whose gap goes through a scratch file
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

struct FaultedRun {
  Outcome outcome;
  long calls = 0;
  fs::path work;
  fs::path scratch;
};

const std::string& input_of(const Mode& mode) {
  static const std::string long_gap = scratch_gap_input();
  return mode.scratch_gap ? long_gap : input;
}

class IoFault : public testing::TestWithParam<Mode> {
 protected:
  // One run in fresh directories; fail_at 0 for none.
  FaultedRun run(long fail_at) {
    const Mode& mode = GetParam();
    FaultedRun r;
    fs::path dir = root_ / std::to_string(fail_at);
    r.work = dir / "work";
    r.scratch = dir / "scratch";
    fs::create_directories(r.work);
    fs::create_directories(r.scratch);
    write_bytes(r.work / "in.dat", input_of(mode));
    write_bytes(r.work / "out.dat", old_output);
    write_bytes(r.work / "out.dat.lst", old_list);
    write_bytes(dir / "answers", mode.scratch_gap ? scratch_gap_answers : answers);
    std::vector<EnvSetting> env = {
        {"LD_PRELOAD", PALBREX_IO_FAULT_SHIM},
        // A sanitizer runtime must let the preloaded library come first.
        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
        {"TMP", r.scratch.string()},
        {"PALBREX_FAULT_COUNT", (dir / "calls").string()},
        {"PALBREX_FAULT_AT", std::to_string(fail_at)},
        {"PALBREX_FAULT_ERRNO", std::to_string(mode.error)},
        {"PALBREX_FAULT_PERSISTENT", mode.persistent ? std::optional<std::string>("1") : std::nullopt},
        {"PALBREX_FAULT_NO_TMPFILE", mode.no_unnamed_files ? std::optional<std::string>("1") : std::nullopt},
    };
    r.outcome = run_binary(PALBREX_BINARY, r.work, dir / "answers", dir, env);
    r.calls = std::atol(read_bytes(dir / "calls").c_str());
    return r;
  }

  palbrex::testing_support::TempDir dir_{"palbrex-io-fault"};
  fs::path root_ = dir_.path();
};

TEST_P(IoFault, EveryCallFailsInTurn) {
  const Mode& mode = GetParam();
  FaultedRun clean = run(0);
  ASSERT_EQ(clean.outcome.status, 0) << clean.outcome.err;
  if (clean.calls == 0) GTEST_SKIP() << "the program's file calls do not reach a preloaded library in this build";
  const std::string clean_output = read_bytes(clean.work / "out.dat");
  const std::string clean_list = read_bytes(clean.work / "out.dat.lst");
  ASSERT_NE(clean_output, old_output);
  const std::set<std::string> files = {"in.dat", "out.dat", "out.dat.lst"};

  int failed_runs = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("the fault at call " + std::to_string(n));
    FaultedRun r = run(n);
    bool fault_met = r.calls >= n;
    const Outcome& o = r.outcome;
    std::string output = read_bytes(r.work / "out.dat");
    std::string list = read_bytes(r.work / "out.dat.lst");

    if (o.status == 0) {
      // Only an interrupted call may be got past.
      EXPECT_TRUE(!fault_met || (mode.error == EINTR && !mode.persistent)) << "status 0 after a fault";
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(output, clean_output);
      EXPECT_EQ(list, clean_list);
    } else {
      ++failed_runs;
      EXPECT_EQ(o.status, 12) << o.err;
      EXPECT_TRUE(o.err.starts_with("palbrex: ")) << o.err;
      EXPECT_NE(o.err.substr(0, o.err.find('\n')).find("(unit "), std::string::npos) << o.err;
      // Nothing new, or the new output put in place before the list file failed.
      EXPECT_TRUE(output == old_output || output == clean_output) << output;
      EXPECT_TRUE(list == old_list || (list == clean_list && output == clean_output)) << list;
    }
    EXPECT_EQ(read_bytes(r.work / "in.dat"), input_of(mode));
    EXPECT_EQ(names_in(r.work), files);
    EXPECT_TRUE(fs::is_empty(r.scratch)) << "a scratch file is left";
    fs::remove_all(r.work.parent_path());
    if (!fault_met || testing::Test::HasFailure()) break;
  }
  EXPECT_GT(failed_runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, IoFault,
                         testing::Values(Mode{"eio_once", EIO, false, false}, Mode{"eio_persistent", EIO, true, false},
                                         Mode{"enospc_once", ENOSPC, false, false},
                                         Mode{"enospc_persistent", ENOSPC, true, false},
                                         Mode{"eintr_once", EINTR, false, false},
                                         Mode{"eio_once_named_temporaries", EIO, false, true},
                                         Mode{"eio_persistent_named_temporaries", EIO, true, true},
                                         Mode{"eio_once_scratch_gap", EIO, false, false, true},
                                         Mode{"enospc_persistent_scratch_gap", ENOSPC, true, false, true},
                                         Mode{"eintr_once_scratch_gap", EINTR, false, false, true},
                                         Mode{"eio_once_scratch_gap_named_temporaries", EIO, false, true, true}),
                         [](const testing::TestParamInfo<Mode>& info) { return info.param.name; });

}  // namespace
