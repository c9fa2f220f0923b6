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

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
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
  for (const std::string& line : lines_of(read_bytes(case_dir / "env"))) {
    if (line[0] == '-') {
      env.emplace_back(line.substr(1), std::nullopt);
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      env.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return env;
}

class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, Case) {
  fs::path case_dir = fs::path(PALBREX_E2E_CASES) / GetParam();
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

  Outcome outcome = run_binary(PALBREX_BINARY, work, case_dir / "stdin", logs, case_environment(case_dir, scratch));

  EXPECT_EQ(outcome.status, std::stoi(read_bytes(case_dir / "status"))) << "stderr:\n" << outcome.err;
  if (fs::exists(case_dir / "stdout")) {
    std::string expected = read_bytes(case_dir / "stdout");
    EXPECT_EQ(outcome.out, expected) << "console, got:\n" << shown(outcome.out) << "\nexpected:\n" << shown(expected);
  }
  if (fs::exists(case_dir / "stderr")) {
    for (const std::string& line : lines_of(read_bytes(case_dir / "stderr"))) {
      EXPECT_NE(outcome.err.find(line), std::string::npos) << "stderr lacks: " << line << "\nstderr:\n" << outcome.err;
    }
  } else {
    EXPECT_EQ(outcome.err, "");
  }

  std::set<std::string> given = names_in(case_dir / "files");
  std::set<std::string> expected_names = names_in(case_dir / "expect");
  std::set<std::string> allowed = given;
  allowed.insert(expected_names.begin(), expected_names.end());
  EXPECT_EQ(names_in(work), allowed) << "files in the working directory";
  for (const std::string& name : expected_names) {
    std::string expected = read_bytes(case_dir / "expect" / name);
    std::string got = read_bytes(work / name);
    EXPECT_EQ(got, expected) << "file '" << name << "', got:\n" << shown(got) << "\nexpected:\n" << shown(expected);
  }
  for (const std::string& name : given) {
    if (expected_names.count(name) != 0 || fs::is_directory(work / name)) continue;
    EXPECT_EQ(read_bytes(work / name), read_bytes(case_dir / "files" / name)) << "input '" << name << "' changed";
  }
  EXPECT_TRUE(fs::is_empty(scratch)) << "scratch files left behind";
  if (!HasFailure()) fs::remove_all(root);
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PALBREX_E2E_CASES)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
