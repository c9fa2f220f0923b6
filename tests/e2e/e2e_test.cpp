// Runs the built binary on every case folder under cases/ and checks its
// exit status, console bytes, the files it leaves and the scratch directory.
// The layout of a case is described in README.md beside this file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::EnvSetting;
using palbrex::testing_support::names_in;
using palbrex::testing_support::Outcome;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::run_binary;

namespace {

// The lines of a case file, empty ones left out.
std::vector<std::string> case_lines(const std::string& text) {
  std::vector<std::string> lines = palbrex::testing_support::lines_of(text);
  std::erase(lines, std::string());
  return lines;
}

// A printable picture of bytes that differ, for the failure message.
std::string shown(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n\n";
    else
      out += c;
  }
  return out;
}

// The case's env file: NAME=VALUE sets a variable, -NAME removes one.
std::vector<EnvSetting> case_environment(const fs::path& case_dir, const fs::path& scratch) {
  std::vector<EnvSetting> env = {{"TMP", scratch.string()}};
  if (!fs::exists(case_dir / "env")) return env;
  for (const std::string& line : case_lines(read_bytes(case_dir / "env"))) {
    if (line[0] == '-') {
      env.emplace_back(line.substr(1), std::nullopt);
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      env.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return env;
}

// One argument per line of the case's args file.
std::vector<std::string> case_arguments(const fs::path& case_dir) {
  std::vector<std::string> arguments;
  std::istringstream in(read_bytes(case_dir / "args"));
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  return arguments;
}

std::vector<std::string> expected_stderr(const fs::path& case_dir, bool option_form) {
  std::vector<std::string> lines;
  for (const char* name : {"stderr", "args.stderr"}) {
    if (!option_form && std::string_view(name) == "args.stderr") continue;
    if (!fs::exists(case_dir / name)) continue;
    for (std::string& line : case_lines(read_bytes(case_dir / name))) lines.push_back(std::move(line));
  }
  return lines;
}

// Runs one case, with its answers on standard input or with its arguments
// (and nothing on standard input), and checks what it leaves.
void check_case(const std::string& name, bool option_form) {
  fs::path case_dir = fs::path(PALBREX_E2E_CASES) / name;
  if (option_form && palbrex::testing_support::windows_program) {
    for (const std::string& argument : case_arguments(case_dir)) {
      if (argument.empty() || argument.find(' ') != std::string::npos) {
        GTEST_SKIP() << "an empty argument or one with a blank cannot reach the program under wine";
      }
    }
  }
  char root_template[] = "/tmp/palbrex-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(root_template), nullptr);
  fs::path root = root_template;
  fs::path work = root / "work";
  fs::path scratch = root / "scratch";
  fs::path logs = root / "logs";
  fs::create_directories(work);
  fs::create_directories(scratch);
  fs::create_directories(logs);
  if (fs::exists(case_dir / "files")) fs::copy(case_dir / "files", work, fs::copy_options::recursive);
  std::ofstream(logs / "no-input").close();

  Outcome outcome =
      option_form ? run_binary(PALBREX_BINARY, work, logs / "no-input", logs, case_environment(case_dir, scratch),
                               false, case_arguments(case_dir))
                  : run_binary(PALBREX_BINARY, work, case_dir / "stdin", logs, case_environment(case_dir, scratch));

  EXPECT_EQ(outcome.status, std::stoi(read_bytes(case_dir / "status"))) << "stderr:\n" << outcome.err;
  bool stdout_is_this_runs = !option_form || !fs::exists(case_dir / "stdin");
  if (stdout_is_this_runs && fs::exists(case_dir / "stdout")) {
    std::string expected = read_bytes(case_dir / "stdout");
    EXPECT_EQ(outcome.out, expected) << "console, got:\n" << shown(outcome.out) << "\nexpected:\n" << shown(expected);
  } else if (option_form) {
    EXPECT_EQ(outcome.out, "") << "the option form writes nothing on standard output";
  }
  std::vector<std::string> err_lines = expected_stderr(case_dir, option_form);
  for (const std::string& line : err_lines) {
    EXPECT_NE(outcome.err.find(line), std::string::npos) << "stderr lacks: " << line << "\nstderr:\n" << outcome.err;
  }
  if (err_lines.empty()) {
    EXPECT_EQ(outcome.err, "");
  }

  std::set<std::string> given = names_in(case_dir / "files");
  std::set<std::string> expected_names = names_in(case_dir / "expect");
  std::set<std::string> allowed = given;
  allowed.insert(expected_names.begin(), expected_names.end());
  EXPECT_EQ(names_in(work), allowed) << "files in the working directory";
  for (const std::string& file : expected_names) {
    if (fs::is_directory(case_dir / "expect" / file)) continue;
    std::string expected = read_bytes(case_dir / "expect" / file);
    std::string got = read_bytes(work / file);
    EXPECT_EQ(got, expected) << "file '" << file << "', got:\n" << shown(got) << "\nexpected:\n" << shown(expected);
  }
  for (const std::string& file : given) {
    if (expected_names.count(file) != 0 || fs::is_directory(work / file)) continue;
    EXPECT_EQ(read_bytes(work / file), read_bytes(case_dir / "files" / file)) << "input '" << file << "' changed";
  }
  EXPECT_TRUE(fs::is_empty(scratch)) << "scratch files left behind";
  if (!testing::Test::HasFailure()) fs::remove_all(root);
}

// The cases that hold the given file.
std::vector<std::string> cases_with(const char* file) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PALBREX_E2E_CASES)) {
    if (entry.is_directory() && fs::exists(entry.path() / file)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string case_name(const testing::TestParamInfo<std::string>& info) { return info.param; }

// The answers on standard input.
class EndToEnd : public testing::TestWithParam<std::string> {};
TEST_P(EndToEnd, Case) { check_case(GetParam(), false); }
INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(cases_with("stdin")), case_name);

// The same answers as arguments: where a case has both, the two runs must
// leave the same files with the same status.
class OptionForm : public testing::TestWithParam<std::string> {};
TEST_P(OptionForm, Case) { check_case(GetParam(), true); }
INSTANTIATE_TEST_SUITE_P(Cases, OptionForm, testing::ValuesIn(cases_with("args")), case_name);

}  // namespace
