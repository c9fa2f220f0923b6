// The console streams belong to whoever started the run: the program adds
// its lines to them and never cuts them, whether they are terminals, pipes
// or files shared with other output.

#include "control/run.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Dir {
  Dir() {
    char name[] = "/tmp/palbrex-run-test-XXXXXX";
    path = mkdtemp(name);
  }
  ~Dir() { fs::remove_all(path); }
  fs::path path;
};

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs the program with `answers` on standard input and standard output and
// error both appended to `log`, as `>> log 2>&1` would.
int run_into(const fs::path& log, const fs::path& answers) {
  int in = open(answers.c_str(), O_RDONLY);
  int out = open(log.c_str(), O_WRONLY | O_APPEND);
  int status = palbrex::control::run_palbrex({}, in, out, out);
  close(in);
  close(out);
  return status;
}

const std::string dialogue = " \r\n Enter INPUT SURF.DAT Filename --- \r\n";

TEST(Console, ADiagnosticAfterTheConsoleLinesStaysInTheirFile) {
  Dir dir;
  write_file(dir.path / "answers", (dir.path / "missing.dat").string() + "\n");
  write_file(dir.path / "log", "");
  EXPECT_EQ(run_into(dir.path / "log", dir.path / "answers"), 8);
  std::string log = bytes_of(dir.path / "log");
  EXPECT_EQ(log.substr(0, dialogue.size()), dialogue);
  EXPECT_NE(log.find("palbrex: file not found, but opened with status 'old' (unit 9"), std::string::npos) << log;
}

TEST(Console, OutputAppendedToAFileKeepsWhatWasThere) {
  Dir dir;
  setenv("TMP", dir.path.c_str(), 1);
  write_file(dir.path / "in.dat",
             "SURF.DAT        2.0             one hour\n0\nNONE\n1 1 1 1 1 1 1 1\n725\n"
             "1995   1   1\n    2.500  270.000 9999    5  283.150   75 1013.200    1\n");
  write_file(dir.path / "answers",
             (dir.path / "in.dat").string() + "\n" + (dir.path / "out.dat").string() + "\n725\n3\n2\n");
  const std::string earlier = "an earlier line of the log\n";
  write_file(dir.path / "log", earlier);
  EXPECT_EQ(run_into(dir.path / "log", dir.path / "answers"), 0);
  std::string log = bytes_of(dir.path / "log");
  ASSERT_GE(log.size(), earlier.size() + dialogue.size());
  EXPECT_EQ(log.substr(0, earlier.size()), earlier);
  EXPECT_EQ(log.substr(earlier.size(), dialogue.size()), dialogue);
  // The whole dialogue is there, up to its last line.
  const std::string last_line = " Select ONE    ---    \r\n";
  EXPECT_EQ(log.substr(log.size() - last_line.size()), last_line);
}

}  // namespace
