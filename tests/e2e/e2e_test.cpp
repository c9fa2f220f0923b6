// Runs the built binary on every case folder under cases/ and checks its
// exit status, console bytes, the files it leaves and the scratch directory.
// The layout of a case is described in README.md beside this file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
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

namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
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

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome run_binary(const fs::path& work, const fs::path& scratch, const fs::path& case_dir, const fs::path& logs) {
  fs::path out_path = logs / "stdout";
  fs::path err_path = logs / "stderr";
  std::vector<std::string> env_lines;
  if (fs::exists(case_dir / "env")) env_lines = lines_of(read_bytes(case_dir / "env"));
  pid_t child = fork();
  if (child == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    setenv("TMP", scratch.c_str(), 1);
    for (const std::string& line : env_lines) {
      if (line[0] == '-') {
        unsetenv(line.c_str() + 1);
      } else if (auto eq = line.find('='); eq != std::string::npos) {
        setenv(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), 1);
      }
    }
    int in = open((case_dir / "stdin").c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(PALBREX_BINARY, "palbrex", static_cast<char*>(nullptr));
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  Outcome outcome;
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1000 + WTERMSIG(wait_status);
  outcome.out = read_bytes(out_path);
  outcome.err = read_bytes(err_path);
  return outcome;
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

  Outcome outcome = run_binary(work, scratch, case_dir, logs);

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
