// Fault injection, call by call: the program runs with a preloaded library
// (io_fault_shim.cpp) that makes its Nth file call fail, for N = 1, 2, ...
// until a run makes fewer calls than N; once with a fault that passes and
// once with one that stays. Whatever call fails, the run either gets past it
// (an interrupted read or write is tried again) and leaves exactly the files
// of a clean run, or ends with status 12 and a diagnostic that names a unit,
// leaving the input as it was and no temporary or scratch file anywhere.
// The files are put in place as one set, renamed in the order output, list
// file, change log: a failure before the first rename leaves every old
// file; a failed rename leaves the files before it new and the rest old; a
// failed sync (or close) of a directory, after the renames, leaves every
// file new, and the diagnostic says they are in place.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
const std::string old_log = "the change log of an earlier run\n";

struct Mode {
  std::string name;
  int error;
  bool persistent;
  bool no_unnamed_files;     // the file system refuses O_TMPFILE: named temporary files
  bool scratch_gap = false;  // the input whose gap goes through a scratch file
  bool change_log = false;   // the option form, with a change log over an old one
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

struct FaultedRun {
  Outcome outcome;
  long calls = 0;
  std::string failed_call;  // as the shim names it: "renameat out.dat", "fsync directory", ...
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
    write_bytes(dir / "answers", mode.change_log ? "" : mode.scratch_gap ? scratch_gap_answers : answers);
    std::vector<std::string> arguments;
    if (mode.change_log) {
      write_bytes(r.work / "log.csv", old_log);
      arguments = {"-q", "-s", "14742", "-l", mode.scratch_gap ? "10001" : "5", "-t", "temperature", "--log=log.csv",
                   "in.dat", "out.dat"};
    }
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
    r.outcome = run_binary(PALBREX_BINARY, r.work, dir / "answers", dir, env, false, arguments);
    std::vector<std::string> report = palbrex::testing_support::lines_of(read_bytes(dir / "calls"));
    r.calls = report.empty() ? 0 : std::atol(report[0].c_str());
    if (report.size() > 1) r.failed_call = report[1];
    return r;
  }

  palbrex::testing_support::TempDir dir_{"palbrex-io-fault"};
  fs::path root_ = dir_.path();
};

// The names of the run's files in the order they are put in place, each
// with its old bytes.
std::vector<std::pair<std::string, std::string>> files_in_order(const Mode& mode) {
  std::vector<std::pair<std::string, std::string>> files = {{"out.dat", old_output}, {"out.dat.lst", old_list}};
  if (mode.change_log) files.emplace_back("log.csv", old_log);
  return files;
}

// How many of the files in order are new after a run whose first failed
// call was `failed_call`: none when it came before the renames, those
// before the one whose rename failed, all after a directory's sync.
std::size_t new_after(const std::string& failed_call, const std::vector<std::pair<std::string, std::string>>& files) {
  if (failed_call == "fsync directory" || failed_call == "close directory") return files.size();
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (failed_call == "renameat " + files[k].first) return k;
  }
  return 0;
}

TEST_P(IoFault, EveryCallFailsInTurn) {
  const Mode& mode = GetParam();
  FaultedRun clean = run(0);
  ASSERT_EQ(clean.outcome.status, 0) << clean.outcome.err;
  if (clean.calls == 0) GTEST_SKIP() << "the program's file calls do not reach a preloaded library in this build";
  const auto files = files_in_order(mode);
  std::map<std::string, std::string> clean_bytes;
  for (const auto& [name, old] : files) {
    clean_bytes[name] = read_bytes(clean.work / name);
    ASSERT_NE(clean_bytes[name], old) << name;
  }
  std::set<std::string> names = {"in.dat"};
  for (const auto& [name, old] : files) names.insert(name);

  int failed_runs = 0;
  std::set<std::string> failed_calls;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("the fault at call " + std::to_string(n));
    FaultedRun r = run(n);
    bool fault_met = r.calls >= n;
    const Outcome& o = r.outcome;

    if (o.status == 0) {
      // Only an interrupted call may be got past.
      EXPECT_TRUE(!fault_met || (mode.error == EINTR && !mode.persistent)) << "status 0 after a fault";
      EXPECT_EQ(o.err, "");
      for (const auto& [name, old] : files) EXPECT_EQ(read_bytes(r.work / name), clean_bytes[name]) << name;
    } else {
      ++failed_runs;
      failed_calls.insert(r.failed_call);
      SCOPED_TRACE("the failed call: " + r.failed_call);
      EXPECT_EQ(o.status, 12) << o.err;
      EXPECT_TRUE(o.err.starts_with("palbrex: ")) << o.err;
      std::string first_line = o.err.substr(0, o.err.find('\n'));
      EXPECT_NE(first_line.find("(unit "), std::string::npos) << o.err;
      std::size_t fresh = new_after(r.failed_call, files);
      for (std::size_t k = 0; k < files.size(); ++k) {
        const auto& [name, old] = files[k];
        EXPECT_TRUE(read_bytes(r.work / name) == (k < fresh ? clean_bytes[name] : old))
            << name << (k < fresh ? " is not new" : " is not as it was");
      }
      if (fresh == files.size()) {
        EXPECT_NE(first_line.find("every file is in place"), std::string::npos) << o.err;
      } else if (r.failed_call.starts_with("renameat ")) {
        // The diagnostic names the file not renamed and the ones renamed.
        EXPECT_NE(first_line.find("file '" + files[fresh].first + "')"), std::string::npos) << o.err;
        for (std::size_t k = 0; k < fresh; ++k) {
          EXPECT_NE(first_line.find("'" + files[k].first + "'"), std::string::npos) << o.err;
        }
        if (fresh > 0) {
          EXPECT_NE(first_line.find(" new,"), std::string::npos) << o.err;
        }
      }
    }
    EXPECT_EQ(read_bytes(r.work / "in.dat"), input_of(mode));
    EXPECT_EQ(names_in(r.work), names);
    EXPECT_TRUE(fs::is_empty(r.scratch)) << "a scratch file is left";
    fs::remove_all(r.work.parent_path());
    if (!fault_met || testing::Test::HasFailure()) break;
  }
  EXPECT_GT(failed_runs, 0);
  // Each rename and the sync of the directories failed in one run or another.
  std::vector<std::string> calls_after_writing = {"fsync directory"};
  for (const auto& [name, old] : files) calls_after_writing.push_back("renameat " + name);
  for (const std::string& call : calls_after_writing) {
    EXPECT_EQ(failed_calls.count(call), 1U) << "no run failed at " << call;
  }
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
                                         Mode{"eio_once_scratch_gap_named_temporaries", EIO, false, true, true},
                                         Mode{"eio_once_change_log", EIO, false, false, false, true},
                                         Mode{"eio_persistent_change_log", EIO, true, false, false, true},
                                         Mode{"eio_once_change_log_named_temporaries", EIO, false, true, false, true},
                                         Mode{"enospc_persistent_scratch_gap_change_log", ENOSPC, true, false, true,
                                              true}),
                         [](const testing::TestParamInfo<Mode>& info) { return info.param.name; });

}  // namespace
