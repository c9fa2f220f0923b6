// "-" on the command line: the input from a pipe (with every station, whose
// header is read twice, too), the new file to standard output, and the gap
// report of a pipe; each gives the bytes a run on files gives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::read_bytes;

namespace {

class Pipes : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(PALBREX_SOURCE_DIR) / "examples" / "surf.dat", root_ / "surf.dat");
  }

  // Runs `command` in the test's directory with "palbrex" standing for the
  // program; returns its exit status, standard error kept in "err".
  int shell(const std::string& command) {
    std::string line = "cd '" + root_.string() + "' && palbrex='" + PALBREX_BINARY + "' && { " + command + "; } 2> err";
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string bytes(const std::string& name) { return read_bytes(root_ / name); }
  // A list file less its summary's two lines that name the files.
  std::string without_names(const std::string& name) {
    std::string text = bytes(name);
    for (const char* label : {" INPUT  SURF.DAT File:", " OUTPUT SURF.DAT File:"}) {
      std::size_t at = text.find(label);
      if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    }
    return text;
  }

  palbrex::testing_support::TempDir dir_{"palbrex-pipes"};
  fs::path root_ = dir_.path();
};

TEST_F(Pipes, EveryStationFromAPipeIsTheRunOnTheFile) {
  ASSERT_EQ(shell("\"$palbrex\" -q -s all -t all -l 4 surf.dat file.dat"), 0) << bytes("err");
  ASSERT_EQ(shell("cat surf.dat | \"$palbrex\" -q -s all -t all -l 4 - pipe.dat"), 0) << bytes("err");
  EXPECT_EQ(bytes("pipe.dat"), bytes("file.dat"));
  EXPECT_EQ(without_names("pipe.dat.lst"), without_names("file.dat.lst"));
  EXPECT_NE(bytes("pipe.dat.lst").find(" INPUT  SURF.DAT File:     - "), std::string::npos);
}

TEST_F(Pipes, TheNewFileToStandardOutputNeedsAListFile) {
  ASSERT_EQ(shell("\"$palbrex\" -q -s 23188 -t wind -l 4 surf.dat file.dat"), 0) << bytes("err");
  ASSERT_EQ(shell("cat surf.dat | \"$palbrex\" -s 23188 -t wind -l 4 --list=run.lst - - > out.dat"), 0) << bytes("err");
  EXPECT_EQ(bytes("out.dat"), bytes("file.dat"));
  EXPECT_EQ(without_names("run.lst"), without_names("file.dat.lst"));
  EXPECT_NE(bytes("err").find("wrote standard output and run.lst"), std::string::npos) << bytes("err");
  // Without --list there is no name to add ".lst" to: nothing is opened.
  EXPECT_EQ(shell("\"$palbrex\" -s 23188 -t wind -l 4 surf.dat - > out2.dat"), 2);
  EXPECT_EQ(bytes("err"),
            "palbrex: OUTPUT '-' is standard output: name the list file with --list=FILE\n"
            "Try 'palbrex --help' for more information.\n");
  EXPECT_EQ(bytes("out2.dat"), "");
  EXPECT_FALSE(fs::exists(root_ / "-.lst"));
}

TEST_F(Pipes, TheReportOfAPipeIsTheReportOfTheFile) {
  ASSERT_EQ(shell("\"$palbrex\" --report --limit=4 surf.dat > file.txt"), 0) << bytes("err");
  ASSERT_EQ(shell("cat surf.dat | \"$palbrex\" --report --limit=4 - > pipe.txt"), 0) << bytes("err");
  std::string file = bytes("file.txt");
  std::string pipe = bytes("pipe.txt");
  EXPECT_EQ(pipe.substr(pipe.find('\n')), file.substr(file.find('\n')));
  EXPECT_TRUE(pipe.starts_with("Gap inventory of -, ")) << pipe;
}

TEST_F(Pipes, AHeaderTooLongToReadTwiceFromAPipeSaysSo) {
  // One comment line of 17 MiB: more than is kept of a header for its
  // second reading.
  {
    std::ofstream in(root_ / "long.dat", std::ios::binary);
    in << "SURF.DAT        2.0             x\n1\n" << std::string(std::size_t{17} << 20, 'c')
       << "\nNONE\n1995 1 1 1995 1 2 0 1\n725\n1995 1 1\n2.5 270 0 5 283 75 1013 1\n";
  }
  EXPECT_EQ(shell("cat long.dat | \"$palbrex\" -s all -t wind -l 4 - out.dat"), 12);
  EXPECT_TRUE(bytes("err").starts_with("palbrex: a header longer than 16777216 bytes cannot be read twice from a pipe; "
                                       "name the stations with --station (unit 9, file '-')"))
      << bytes("err");
  // With the station named the header is read once.
  EXPECT_EQ(shell("cat long.dat | \"$palbrex\" -q -s 725 -t wind -l 4 - out.dat"), 0) << bytes("err");
}

}  // namespace
