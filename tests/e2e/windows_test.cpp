// Runs of the Windows program (under wine) for what Windows alone does:
// where the scratch file goes when TMP is set, unset or no directory; '\'
// as a separator in the names typed, which are in the active code page; an
// old output or list file that another program holds open, which Windows
// does not let be replaced; a full device and a closed console, which end
// the run with status 12 there too.
//
// Every row runs the time-step gap of the case folder gap_temp_filled, so
// the bytes expected are that case's hand-worked ones, with the summary's
// name lines as the names typed (each padded with blanks to 80 columns);
// the rows about the scratch file hold a gap larger than memory keeps
// instead, and check only that the new files are there.
// Each row checks the exit status, the first line of standard error, the
// exact bytes of every file in the working directory (nothing else may be
// there), that no scratch file is left, and where the scratch file was made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::command_for;
using palbrex::testing_support::EnvSetting;
using palbrex::testing_support::Outcome;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::run_binary;

namespace {

const fs::path gap_case = fs::path(PALBREX_E2E_CASES) / "gap_temp_filled";
constexpr std::string_view scratch_prefix = "palbrex-scratch-";

struct WindowsCase {
  std::string name;
  std::string input_name = "in.dat";    // as typed; the file is made where Windows reads it
  std::string output_name = "out.dat";  // as typed
  // The bytes typed in the active code page (wine's for the C locales is
  // 1252) and the same names as they are on disk here, in UTF-8: each
  // typed byte on the left stands for the text on the right.
  std::map<char, std::string> code_page = {};
  std::vector<std::string> directories = {};  // made in the working directory first
  // Environment of the run: "{scratch}" is the row's own empty directory,
  // "{work}" the working directory; no value unsets the variable.
  std::vector<EnvSetting> env = {{"TMP", "{scratch}"}};
  // Given, then held open for reading by another program during the run.
  std::optional<std::string> held_open = std::nullopt;
  std::optional<std::string> full_device = std::nullopt;  // a device node that takes no byte
  bool console_closed = false;                            // standard output is a pipe whose reader has gone
  int status = 0;
  std::vector<std::string> first_line = {};  // texts of the first line of standard error; none: no output
  bool output_replaced = true;               // else the old bytes stay
  // The input holds a gap of 10000 time steps, held whole (a limit of
  // 10001), whose time steps go to a scratch file.
  bool held_gap = false;
  // Where the scratch file is made: "{scratch}", "{work}" or the root "/";
  // empty when the run needs none.
  std::string scratch_in = "";
};

// The name as Windows reads it, as a path of this machine under `work`.
fs::path on_disk(const fs::path& work, const std::string& typed, const std::map<char, std::string>& code_page) {
  std::string name;
  for (char c : typed) {
    if (c == '\\') {
      name += '/';
    } else if (auto it = code_page.find(c); it != code_page.end()) {
      name += it->second;
    } else {
      name += c;
    }
  }
  return work / name;
}

std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The case folder's list file with the names typed in this row.
std::string expected_list(const WindowsCase& c) {
  std::string list = read_bytes(gap_case / "expect" / "out.dat.lst");
  auto rename = [&](const std::string& label, const std::string& typed) {
    std::string from = label + pad("in.dat", 80);
    if (label.starts_with(" OUTPUT")) from = label + pad("out.dat", 80);
    std::size_t at = list.find(from);
    if (at == std::string::npos) throw std::logic_error("no line " + from + " in the case's list file");
    list.replace(at, from.size(), label + pad(typed, 80));
  };
  rename(" INPUT  SURF.DAT File:     ", c.input_name);
  rename(" OUTPUT SURF.DAT File:     ", c.output_name);
  return list;
}

std::string substituted(std::string text, const fs::path& work, const fs::path& scratch) {
  for (auto [key, value] : {std::pair{"{work}", work.string()}, std::pair{"{scratch}", scratch.string()}}) {
    if (std::size_t at = text.find(key); at != std::string::npos) text.replace(at, std::string(key).size(), value);
  }
  return text;
}

constexpr std::string_view special_file = "(not a regular file)";

// Every file under dir with its bytes, by its path relative to dir.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_directory()) continue;
    std::string name = entry.path().lexically_relative(dir).string();
    files[name] = entry.is_regular_file() ? read_bytes(entry.path()) : std::string(special_file);
  }
  return files;
}

// Watches directories for new scratch files; the events wait in the
// kernel until they are read after the run.
class ScratchWatch {
 public:
  explicit ScratchWatch(const std::vector<fs::path>& dirs) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const fs::path& dir : dirs) dirs_[inotify_add_watch(fd_, dir.c_str(), IN_CREATE)] = dir;
  }
  ScratchWatch(const ScratchWatch&) = delete;
  ScratchWatch& operator=(const ScratchWatch&) = delete;
  ~ScratchWatch() { close(fd_); }

  // The scratch files made: their directories, and their paths.
  struct Made {
    std::set<std::string> places;
    std::vector<fs::path> files;
  };
  Made made() {
    Made made;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->len > 0 && std::string_view(event->name).starts_with(scratch_prefix)) {
          made.places.insert(dirs_[event->wd].string());
          made.files.push_back(dirs_[event->wd] / event->name);
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
    return made;
  }

 private:
  int fd_;
  std::map<int, fs::path> dirs_;
};

// Another program that holds a file open for reading: a second run of the
// program, which has opened the file as its input and waits for the next
// answer.
class HeldOpen {
 public:
  HeldOpen(const fs::path& work, const std::string& name) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> command = command_for(PALBREX_BINARY, {}, {});
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    child_ = fork();
    if (child_ == 0) {
      if (chdir(work.c_str()) != 0) _exit(127);
      setenv("WINEDEBUG", "-all", 1);
      dup2(in[0], 0);
      dup2(out[1], 1);
      // Its own ending, at the end of its answers, is of no interest.
      int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 2);
      close(in[1]);
      close(out[0]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    answers_ = in[1];
    std::string answer = name + "\n";
    if (write(answers_, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
      throw std::runtime_error("write");
    }
    // The next question comes once the file is open.
    std::string console;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (console.find("Enter NEW SURF.DAT Filename") == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no second question: " + console);
      pollfd ready{out[0], POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[256];
      ssize_t got = read(out[0], buffer, sizeof buffer);
      if (got <= 0) throw std::runtime_error("the holding run ended: " + console);
      console.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  // The end of its answers ends the holding run.
  ~HeldOpen() {
    close(answers_);
    waitpid(child_, nullptr, 0);
  }

 private:
  pid_t child_ = -1;
  int answers_ = -1;
};

std::vector<WindowsCase> windows_cases() {
  // The root of the drive, when the run may make files there; else the
  // current directory.
  std::string root_or_work = access("/", W_OK | X_OK) == 0 ? "/" : "{work}";
  const std::string in_use = "file in use by another program";
  return {
      {.name = "scratch_in_tmp", .held_gap = true, .scratch_in = "{scratch}"},
      {.name = "scratch_in_drive_root_when_tmp_is_unset",
       .env = {{"TMP", std::nullopt}},
       .held_gap = true,
       .scratch_in = root_or_work},
      {.name = "scratch_in_drive_root_when_tmp_is_no_directory",
       .env = {{"TMP", "{work}/missing"}},
       .held_gap = true,
       .scratch_in = root_or_work},
      {.name = "backslash_separates_directories",
       .input_name = "data\\in.dat",
       .output_name = "results\\out.dat",
       .directories = {"data", "results"}},
      {.name = "both_separators_in_one_name",
       .input_name = "data/in.dat",
       .output_name = "results\\deeper/out.dat",
       .directories = {"data", "results", "results/deeper"}},
      // "données" typed as CP1252 bytes, as a Windows console passes them.
      {.name = "names_in_the_active_code_page",
       .input_name = "donn\xE9"
                     "es\\in.dat",
       .output_name = "donn\xE9"
                      "es\\r\xE9sultat.dat",
       .code_page = {{'\xE9', "\u00E9"}},
       .directories = {"donn\u00E9es"},
       .env = {{"TMP", "{scratch}"}, {"LC_ALL", "C.UTF-8"}}},
      {.name = "output_held_open_by_another_program",
       .held_open = "out.dat",
       .status = 12,
       .first_line = {in_use, "ReplaceFileW", "(unit 10, file 'out.dat')"},
       .output_replaced = false},
      // The files go in place as one set: the list file, held, keeps the new
      // output from being put in place too.
      {.name = "list_held_open_by_another_program",
       .held_open = "out.dat.lst",
       .status = 12,
       .first_line = {in_use, "ReplaceFileW", "(unit 7, file 'out.dat.lst')"},
       .output_replaced = false},
      // Written where it is, at the end of the run: no list file follows.
      {.name = "output_on_a_full_device",
       .output_name = "full",
       .full_device = "full",
       .status = 12,
       .first_line = {"No space left on device", "WriteFile", "(unit 10, file 'full')"},
       .output_replaced = false},
      // The first question cannot be shown: nothing is opened.
      {.name = "console_closed",
       .console_closed = true,
       .status = 12,
       .first_line = {"Broken pipe", "WriteFile", "(unit 6)"},
       .output_replaced = false},
  };
}

class WindowsRun : public testing::TestWithParam<WindowsCase> {};

// A failing row is named, not dumped.
void PrintTo(const WindowsCase& c, std::ostream* out) { *out << c.name; }

TEST_P(WindowsRun, Run) {
  const WindowsCase& c = GetParam();
  fs::path root = fs::temp_directory_path() / ("palbrex-windows-" + std::to_string(getpid()) + "-" + c.name);
  fs::remove_all(root);
  fs::path work = root / "work";
  fs::path scratch = root / "scratch";
  fs::path logs = root / "logs";
  for (const fs::path& dir : {work, scratch, logs}) fs::create_directories(dir);
  for (const std::string& dir : c.directories) fs::create_directories(work / dir);

  // The given files: the input, and the old file another program holds.
  std::map<std::string, std::string> expected;
  fs::path input = on_disk(work, c.input_name, c.code_page);
  if (c.held_gap) {
    std::string text =
        "SURF.DAT        2.0             A held gap\n1\nOne station\nNONE\n1995 1 1 1995 1 23 0 1\n725\n"
        "1995 1 1\n2.0 180.0 30 5 280.0 80 1013.0 1\n";
    for (int i = 0; i < 10000; ++i) text += "1995 1 2\n2.0 180.0 30 5 9999.0 80 1013.0 1\n";
    text += "1995 1 3\n2.0 180.0 30 5 281.0 80 1013.0 1\n";
    std::ofstream(input, std::ios::binary) << text;
  } else {
    fs::copy_file(gap_case / "files" / "in.dat", input);
  }
  expected[input.lexically_relative(work).string()] = read_bytes(input);
  const std::string old_bytes = "an old file, held open\r\n";
  if (c.held_open) {
    std::ofstream(work / *c.held_open, std::ios::binary) << old_bytes;
    expected[*c.held_open] = old_bytes;
  }
  if (c.full_device) {
    // The character device that /dev/full is, made here.
    if (mknod((work / *c.full_device).c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
      GTEST_SKIP() << "mknod needs root: " << std::strerror(errno);
    }
    expected[*c.full_device] = special_file;
  }
  {
    std::ofstream answers(logs / "answers", std::ios::binary);
    answers << c.input_name << "\n"
            << c.output_name << "\n"
            << (c.held_gap ? "725\n10001\n2\n" : read_bytes(gap_case / "stdin").substr(15));
  }
  ASSERT_EQ(read_bytes(gap_case / "stdin").substr(0, 15), "in.dat\nout.dat\n") << "the case's answers changed";

  std::vector<EnvSetting> env;
  for (const auto& [name, value] : c.env) {
    env.emplace_back(name, value ? std::optional(substituted(*value, work, scratch)) : std::nullopt);
  }
  ScratchWatch watch({scratch, work, "/"});
  Outcome outcome;
  {
    std::optional<HeldOpen> holder;
    if (c.held_open) holder.emplace(work, *c.held_open);
    outcome = run_binary(PALBREX_BINARY, work, logs / "answers", logs, env, c.console_closed);
  }

  EXPECT_EQ(outcome.status, c.status) << "stderr:\n" << outcome.err;
  std::string first_line = outcome.err.substr(0, outcome.err.find('\n'));
  if (c.first_line.empty()) {
    EXPECT_EQ(outcome.err, "");
  }
  for (const std::string& text : c.first_line) {
    EXPECT_NE(first_line.find(text), std::string::npos) << "first line lacks: " << text << "\nstderr:\n" << outcome.err;
  }
  if (c.output_replaced) {
    std::string output = on_disk(work, c.output_name, c.code_page).lexically_relative(work).string();
    expected[output] = c.held_gap ? read_bytes(work / output) : read_bytes(gap_case / "expect" / "out.dat");
    if (c.status == 0) expected[output + ".lst"] = c.held_gap ? read_bytes(work / (output + ".lst")) : expected_list(c);
    if (c.held_gap) {
      EXPECT_FALSE(expected[output].empty()) << "no new file";
    }
  }
  EXPECT_EQ(files_under(work), expected) << "the files in the working directory";
  ScratchWatch::Made made = watch.made();
  std::set<std::string> places;
  if (!c.scratch_in.empty()) places.insert(substituted(c.scratch_in, work, scratch));
  EXPECT_EQ(made.places, places) << "where the scratch files were made";
  for (const fs::path& file : made.files) EXPECT_FALSE(fs::exists(file)) << "scratch file left: " << file;
  if (!HasFailure()) fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsRun, testing::ValuesIn(windows_cases()),
                         [](const testing::TestParamInfo<WindowsCase>& info) { return info.param.name; });

}  // namespace
