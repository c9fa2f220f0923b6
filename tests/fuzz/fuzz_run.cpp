// Fuzz target: one whole run in-process on an arbitrary input file. The
// first byte chooses the variable (1 to 5), the rest is the input SURF.DAT
// file; the other answers are fixed: station 725, hour limit 6. The run
// must end with one of the program's statuses, never a crash, and leave no
// scratch file behind. The output and list file of an earlier run are in
// place: a failed run leaves both as they were, a refused header replaces the
// list file only, a normal end both, and nothing else is left beside them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "control/run.hpp"

namespace {

const std::filesystem::path* work_to_remove = nullptr;

std::filesystem::path work_directory() {
  static const std::filesystem::path directory = [] {
    // On a memory file system where there is one: every run syncs its files.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string name = base + "/palbrex-fuzz-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) std::abort();
    std::filesystem::path path = name;
    std::filesystem::create_directory(path / "scratch");
    setenv("TMP", (path / "scratch").c_str(), 1);
    // Kept apart from the static, which is gone before exit handlers run.
    work_to_remove = new std::filesystem::path(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*work_to_remove, ignored);
    });
    return path;
  }();
  return directory;
}

const std::string old_output = "the output of an earlier run\r\n";
const std::string old_list = "the list file of an earlier run\r\n";

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file put in place by the run: new, and its last line complete.
bool replaced(const std::string& bytes, const std::string& old) { return bytes != old && bytes.ends_with("\r\n"); }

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
  write_file(directory / "answers", answers);
  write_file(directory / "out.dat", old_output);
  write_file(directory / "out.dat.lst", old_list);
  int in = open((directory / "answers").c_str(), O_RDONLY);
  int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0) std::abort();
  int status = palbrex::control::run_palbrex({}, in, out, out);
  close(in);
  close(out);
  if (status != 0 && status != 1 && status != 4 && status != 8 && status != 12 && status != 16) std::abort();
  if (!std::filesystem::is_empty(directory / "scratch")) std::abort();
  std::string output = read_file(directory / "out.dat");
  std::string list = read_file(directory / "out.dat.lst");
  bool output_kept = output == old_output;
  bool list_kept = list == old_list;
  if (status == 0 && !(replaced(output, old_output) && replaced(list, old_list))) std::abort();
  if (status == 1 && !(output_kept && replaced(list, old_list))) std::abort();
  if (status > 1 && !(output_kept && list_kept)) std::abort();
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  if (names != std::set<std::string>{"answers", "in.dat", "out.dat", "out.dat.lst", "scratch"}) std::abort();
  return 0;
}
