// Fuzz target: one whole run in-process on an arbitrary input file. The
// first byte chooses the variable (1 to 5), the rest is the input SURF.DAT
// file; the other answers are fixed: station 725, hour limit 6. The run
// must end with one of the program's statuses, never a crash, and leave no
// scratch file behind.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/run.hpp"

namespace {

std::filesystem::path work_directory() {
  static const std::filesystem::path directory = [] {
    char name[] = "/tmp/palbrex-fuzz-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    std::filesystem::path path = name;
    std::filesystem::create_directory(path / "scratch");
    setenv("TMP", (path / "scratch").c_str(), 1);
    return path;
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::path directory = work_directory();
  if (size == 0) return 0;
  {
    std::ofstream input(directory / "in.dat", std::ios::binary | std::ios::trunc);
    input.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  // Absolute names: the fuzzer's own relative paths must keep working.
  std::string answers = (directory / "in.dat").string() + "\n" + (directory / "out.dat").string() + "\n725\n6\n" +
                        std::to_string(1 + data[0] % 5) + "\n";
  {
    std::ofstream file(directory / "answers", std::ios::binary | std::ios::trunc);
    file << answers;
  }
  int in = open((directory / "answers").c_str(), O_RDONLY);
  int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0) std::abort();
  int status = palbrex::control::run_palbrex({}, in, out, out);
  close(in);
  close(out);
  if (status != 0 && status != 1 && status != 4 && status != 8 && status != 12 && status != 16) std::abort();
  if (!std::filesystem::is_empty(directory / "scratch")) std::abort();
  return 0;
}
