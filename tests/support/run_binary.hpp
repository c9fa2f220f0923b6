#pragma once

// Runs the built program as a user would from a shell, for the tests that
// check it from the outside: in a working directory, with a file on standard
// input and standard output and error caught in files.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palbrex::testing_support {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a directory (none when it does not exist).
inline std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  if (!std::filesystem::exists(dir)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

struct Outcome {
  int status = -1;  // the exit status, or 1000 + the signal that ended the run
  std::string out;
  std::string err;
};

// An environment variable to set, or to remove when it has no value.
using EnvSetting = std::pair<std::string, std::optional<std::string>>;

// Runs `binary` in `work` with `stdin_path` on standard input; standard
// output and error go to files in `logs`.
inline Outcome run_binary(const std::filesystem::path& binary, const std::filesystem::path& work,
                          const std::filesystem::path& stdin_path, const std::filesystem::path& logs,
                          const std::vector<EnvSetting>& env) {
  std::filesystem::path out_path = logs / "stdout";
  std::filesystem::path err_path = logs / "stderr";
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
    int in = open(stdin_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(binary.c_str(), "palbrex", static_cast<char*>(nullptr));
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

}  // namespace palbrex::testing_support
