// The change log of the option form on the README's example: its bytes,
// worked out by hand, and a CSV reader that finds every filled value in the
// output the same run wrote.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::run_binary;

namespace {

// Station 23188, limit 4, wind. Gap 1 (hours 5, 6; closing 7): speed 3.3 to
// 3.8, D = 0.5, S = 0.5 * 0.33333334 = 0.16666667: 3.467, 3.633, 3.800;
// direction 172 to 196, S = 8: 180, 188, 196. Gap 2 (hours 14-20, closing
// 21): eight time steps, longer than 4, left as too long. Gap 3 (day 2, hours 3, 4;
// closing 5): speed 1.7 to 1.2, S = -0.16666667: 1.533, 1.367, 1.200;
// direction 350 to 20 the short way, D = -330 + 360 = 30, S = 10: 360,
// 370 - 360 = 10, 20.
const char* const example_log =
    "station,variable,year,jday,hour,second,field,old,new,filled,time,role,reason\n"
    "23188,wind,1998,1,5,,wind_speed,9999.000,3.467,yes,1998-01-01T05:00:00,missing,filled\n"
    "23188,wind,1998,1,5,,wind_dir,9999.000,180.000,yes,1998-01-01T05:00:00,missing,filled\n"
    "23188,wind,1998,1,6,,wind_speed,9999.000,3.633,yes,1998-01-01T06:00:00,missing,filled\n"
    "23188,wind,1998,1,6,,wind_dir,9999.000,188.000,yes,1998-01-01T06:00:00,missing,filled\n"
    "23188,wind,1998,1,7,,wind_speed,3.800,3.800,yes,1998-01-01T07:00:00,closing,filled\n"
    "23188,wind,1998,1,7,,wind_dir,196.000,196.000,yes,1998-01-01T07:00:00,closing,filled\n"
    "23188,wind,1998,1,14,,wind_speed,9999.000,9999.000,no,1998-01-01T14:00:00,missing,too_long\n"
    "23188,wind,1998,1,14,,wind_dir,9999.000,9999.000,no,1998-01-01T14:00:00,missing,too_long\n"
    "23188,wind,1998,1,15,,wind_speed,9999.000,9999.000,no,1998-01-01T15:00:00,missing,too_long\n"
    "23188,wind,1998,1,15,,wind_dir,9999.000,9999.000,no,1998-01-01T15:00:00,missing,too_long\n"
    "23188,wind,1998,1,16,,wind_speed,9999.000,9999.000,no,1998-01-01T16:00:00,missing,too_long\n"
    "23188,wind,1998,1,16,,wind_dir,9999.000,9999.000,no,1998-01-01T16:00:00,missing,too_long\n"
    "23188,wind,1998,1,17,,wind_speed,9999.000,9999.000,no,1998-01-01T17:00:00,missing,too_long\n"
    "23188,wind,1998,1,17,,wind_dir,9999.000,9999.000,no,1998-01-01T17:00:00,missing,too_long\n"
    "23188,wind,1998,1,18,,wind_speed,9999.000,9999.000,no,1998-01-01T18:00:00,missing,too_long\n"
    "23188,wind,1998,1,18,,wind_dir,9999.000,9999.000,no,1998-01-01T18:00:00,missing,too_long\n"
    "23188,wind,1998,1,19,,wind_speed,9999.000,9999.000,no,1998-01-01T19:00:00,missing,too_long\n"
    "23188,wind,1998,1,19,,wind_dir,9999.000,9999.000,no,1998-01-01T19:00:00,missing,too_long\n"
    "23188,wind,1998,1,20,,wind_speed,9999.000,9999.000,no,1998-01-01T20:00:00,missing,too_long\n"
    "23188,wind,1998,1,20,,wind_dir,9999.000,9999.000,no,1998-01-01T20:00:00,missing,too_long\n"
    "23188,wind,1998,1,21,,wind_speed,2.700,2.700,no,1998-01-01T21:00:00,closing,too_long\n"
    "23188,wind,1998,1,21,,wind_dir,308.000,308.000,no,1998-01-01T21:00:00,closing,too_long\n"
    "23188,wind,1998,2,3,,wind_speed,9999.000,1.533,yes,1998-01-02T03:00:00,missing,filled\n"
    "23188,wind,1998,2,3,,wind_dir,9999.000,360.000,yes,1998-01-02T03:00:00,missing,filled\n"
    "23188,wind,1998,2,4,,wind_speed,9999.000,1.367,yes,1998-01-02T04:00:00,missing,filled\n"
    "23188,wind,1998,2,4,,wind_dir,9999.000,10.000,yes,1998-01-02T04:00:00,missing,filled\n"
    "23188,wind,1998,2,5,,wind_speed,1.200,1.200,yes,1998-01-02T05:00:00,closing,filled\n"
    "23188,wind,1998,2,5,,wind_dir,20.000,20.000,yes,1998-01-02T05:00:00,closing,filled\n";

// Each test gets a fresh fixture, so the program runs once per test in its own temporary
// directory. SetUp does the whole run; the test bodies only look at outcome_ and at the files left
// in work, so neither depends on the other or on their order.
class ExampleRun : public testing::Test {
 protected:
  void SetUp() override {
    // The run works in work, while scratch is handed to it as TMP, which keeps temporary files
    // apart from the results.
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "scratch");
    // Opening and closing the stream leaves an empty file. As standard input it gives end of file
    // at once, so a run that asked for an answer could not wait on a terminal.
    std::ofstream(root_ / "no-input").close();
    // The run gets a copy, so whatever it writes beside its input lands in the temporary directory
    // and not in the source tree.
    fs::copy_file(fs::path(PALBREX_SOURCE_DIR) / "examples" / "surf.dat", root_ / "work" / "surf.dat");
    // The file names are relative and so resolve in work, where the tests look for changes.csv and
    // filled.dat. With limit 4, the stretches of three time steps (two missing and the closing
    // one) are filled and the one of eight is left.
    outcome_ = run_binary(
        PALBREX_BINARY, root_ / "work", root_ / "no-input", root_, {{"TMP", (root_ / "scratch").string()}}, false,
        {"--station=23188", "--limit=4", "--variable=wind", "--log=changes.csv", "surf.dat", "filled.dat"});
  }

  palbrex::testing_support::TempDir dir_{"palbrex-log-test"};
  // Initialised from dir_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  fs::path root_ = dir_.path();
  palbrex::testing_support::Outcome outcome_;
};

// The checks are EXPECT, so one failing run shows its status, log and message together. The log
// has 28 rows below its heading: 3 + 8 + 3 time steps, each with a speed row and then a direction
// row.
TEST_F(ExampleRun, LogsEveryValueOfEveryStretch) {
  EXPECT_EQ(outcome_.status, 0) << outcome_.err;
  EXPECT_EQ(read_bytes(root_ / "work" / "changes.csv"), example_log);
  // The message counts missing time steps only, while the log also lists the closing ones: 2 + 2 =
  // 4 filled against 3 + 3 in the log, and 7 left against 8.
  EXPECT_EQ(outcome_.err,
            "palbrex: wind at station 23188: 2 gaps filled (4 time steps), 1 left as they were (7 time steps); "
            "wrote filled.dat, filled.dat.lst and changes.csv\n");
}

TEST_F(ExampleRun, ACsvReaderFindsEveryFilledValueInTheOutput) {
  // ASSERT, because the reader has nothing to compare unless the run succeeded.
  ASSERT_EQ(outcome_.status, 0) << outcome_.err;
  // The quotes keep a path with blanks as one shell word. Only standard output goes to found, so a
  // Python traceback shows in the test's own output and not in the compared bytes.
  std::string command = "python3 '" +
                        (fs::path(PALBREX_SOURCE_DIR) / "tests/e2e/change_log/find_filled_values.py").string() + "' '" +
                        (root_ / "work" / "changes.csv").string() + "' '" + (root_ / "work" / "filled.dat").string() +
                        "' > '" + (root_ / "found").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_bytes(root_ / "found");
  // Two filled gaps of three time steps, two fields each.
  EXPECT_EQ(read_bytes(root_ / "found"), "12 filled values found\n");
}

// A generated network filled whole, its log read by a CSV reader and by
// pandas, whose to_datetime reads every time (Debian's python3-pandas, for
// the system's Python).
TEST(GeneratedNetwork, ALogReadsAsTimesEverywhere) {
  palbrex::testing_support::TempDir dir("palbrex-log-network");
  fs::path root = dir.path();
  fs::path source(PALBREX_SOURCE_DIR);
  // Each round has its own working directory, so the second cannot pass on files left by the
  // first.
  for (bool subhourly : {false, true}) {
    fs::path work = root / (subhourly ? "subhourly" : "hourly");
    fs::create_directories(work);
    std::string make = "python3 '" + (source / "bench/gen_surfdat.py").string() + "' --out '" +
                       (work / "in.dat").string() + "' --answers '" + (work / "answers").string() +
                       "' --steps 3000 --stations 5 --gap-rate 0.05 --gaps-everywhere --seed 4" +
                       (subhourly ? " --subhourly" : "");
    // A failure here leaves the whole test, not just this round, since ASSERT returns from the
    // function.
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::ofstream(root / "no-input").close();
    palbrex::testing_support::Outcome run =
        run_binary(PALBREX_BINARY, work, root / "no-input", root, {}, false,
                   {"-q", "-s", "all", "-t", "all", "-l", "6", "--log=changes.csv", "in.dat", "out.dat"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The fixed interpreter path picks the system's Python, which has the pandas package, even
    // when PATH finds another python3 first. The order of the redirections matters: 2>&1 after the
    // file sends errors there too, so the failure message can show them.
    std::string check = "/usr/bin/python3 '" + (source / "tests/e2e/change_log/check_log_times.py").string() + "' '" +
                        (work / "changes.csv").string() + "' > '" + (root / "checked").string() + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << read_bytes(root / "checked");
    // An exit status of 0 is not enough: the checker must also have printed the word, so a check
    // that ends silently fails the test.
    EXPECT_NE(read_bytes(root / "checked").find("filled"), std::string::npos) << read_bytes(root / "checked");
  }
}

}  // namespace
