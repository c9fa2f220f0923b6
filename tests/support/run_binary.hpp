#pragma once

// Runs the built program as a user would from a shell, for the tests that
// check it from the outside: in a working directory, with a file on standard
// input and standard output and error caught in files.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/text_files.hpp"

namespace palbrex::testing_support {

struct Outcome {
  int status = -1;  // the exit status, or 1000 + the signal that ended the run
  std::string out;
  std::string err;
};

// An environment variable to set, or to remove when it has no value.
using EnvSetting = std::pair<std::string, std::optional<std::string>>;

// The built program runs on this machine, or, when it is built for another
// system, through that system's emulator (PALBREX_EMULATOR).
inline constexpr std::string_view emulator = PALBREX_EMULATOR;
#ifdef PALBREX_WINDOWS_PROGRAM
inline constexpr bool windows_program = true;
#else
inline constexpr bool windows_program = false;
#endif

// A path of this machine as a Windows program under wine sees it: the
// root of this machine is drive Z:.
inline std::string windows_path(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string converted = "Z:" + path;
  for (char& c : converted) {
    if (c == '/') c = '\\';
  }
  return converted;
}

// The command that starts `binary` with `arguments` and `env`. A Windows program under wine
// takes TMP and the like from its own registry, not from the environment it
// is started with, so its settings are made by a Windows command shell just
// before it starts; the shell passes on standard input and output and the
// program's exit status. The shell line has no quoting: the paths of the
// tests hold no blank or shell character.
inline std::vector<std::string> command_for(const std::filesystem::path& binary, const std::vector<EnvSetting>& env,
                                            const std::vector<std::string>& arguments) {
  if (!windows_program) {
    std::vector<std::string> command;
    if (!emulator.empty()) command.emplace_back(emulator);
    command.push_back(binary.string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }
  auto checked = [](std::string text, std::string_view refused) {
    if (text.find_first_of(refused) != std::string::npos) throw std::invalid_argument("not for a shell line: " + text);
    return text;
  };
  constexpr std::string_view shell_characters = "\"&|<>^%";
  std::string line;
  for (const auto& [name, value] : env) {
    line += "set " + checked(name + "=" + windows_path(value.value_or("")), shell_characters) + "&& ";
  }
  line += checked(windows_path(binary.string()), " \"&|<>^%");
  // Wine passes a quote in the line on as a quote the program sees: the
  // arguments go bare, so none may be empty or hold a blank.
  for (const std::string& argument : arguments) {
    if (argument.empty()) throw std::invalid_argument("an empty argument cannot go on a shell line");
    line += " " + checked(argument, " \"&|<>^%");
  }
  return {std::string(emulator), "cmd", "/c", line};
}

// Runs `binary` with `arguments` in `work` with `stdin_path` on standard
// input; standard output and error go to files in `logs`, or standard output
// to a pipe whose reader has gone when `console_closed`.
inline Outcome run_binary_once(const std::filesystem::path& binary, const std::filesystem::path& work,
                               const std::filesystem::path& stdin_path, const std::filesystem::path& logs,
                               const std::vector<EnvSetting>& env, bool console_closed = false,
                               const std::vector<std::string>& arguments = {}) {
  std::filesystem::path out_path = logs / "stdout";
  std::filesystem::path err_path = logs / "stderr";
  std::vector<std::string> command = command_for(binary, env, arguments);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    // Wine's own notes would mix with the program's diagnostics.
    setenv("WINEDEBUG", "-all", 1);
    int in = open(stdin_path.c_str(), O_RDONLY);
    int out = -1;
    if (int reader_gone[2]; console_closed && pipe(reader_gone) == 0) {
      close(reader_gone[0]);
      out = reader_gone[1];
    } else if (!console_closed) {
      out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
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

// Runs `binary` as run_binary_once does. Under wine the start itself can
// fail on a loaded machine: status 1 with nothing written, which the program
// never gives (its status 1 always says why on standard error), or wine's
// command shell saying it cannot find the program, which the program never
// writes. On a machine of two processors running eight tests at once such a
// start has failed twice in a row, so it is tried up to five times, with a
// growing pause for the load to pass.
inline Outcome run_binary(const std::filesystem::path& binary, const std::filesystem::path& work,
                          const std::filesystem::path& stdin_path, const std::filesystem::path& logs,
                          const std::vector<EnvSetting>& env, bool console_closed = false,
                          const std::vector<std::string>& arguments = {}) {
  auto start_failed = [](const Outcome& outcome) {
    return outcome.out.empty() &&
           ((outcome.status == 1 && outcome.err.empty()) || outcome.err.starts_with("Can't recognize '"));
  };
  constexpr int starts = 5;
  Outcome outcome = run_binary_once(binary, work, stdin_path, logs, env, console_closed, arguments);
  for (int start = 1; windows_program && start < starts && start_failed(outcome); ++start) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200 * start));
    outcome = run_binary_once(binary, work, stdin_path, logs, env, console_closed, arguments);
  }
  return outcome;
}

}  // namespace palbrex::testing_support
