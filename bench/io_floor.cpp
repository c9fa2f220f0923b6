// The cost of the bytes a run must move and nothing more: reads INPUT in
// blocks and writes OUTPUT_BYTES to OUTPUT and LIST_BYTES to LIST, taking the
// bytes from the input in turn (from its start again when it runs out), each
// file written under a temporary name and renamed over the old one, as
// palbrex puts its files in place. Its time beside the program's says how
// much of a run is the system's work of reading and writing files.
// Usage: palbrex_io_floor INPUT OUTPUT_BYTES OUTPUT LIST_BYTES LIST
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr std::size_t block = 256 * 1024;

struct File {
  std::string name;
  std::string temporary;
  std::FILE* stream;
  long long left;
};

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

File open_new(const char* name, const char* bytes) {
  File file{name, std::string(name) + ".floor-tmp", nullptr, std::atoll(bytes)};
  file.stream = std::fopen(file.temporary.c_str(), "wb");
  if (file.stream == nullptr) fail(file.temporary);
  std::setvbuf(file.stream, nullptr, _IONBF, 0);
  return file;
}

void put(File& file, const char* data, std::size_t size) {
  std::size_t n = std::min<long long>(file.left, static_cast<long long>(size));
  if (n > 0 && std::fwrite(data, 1, n, file.stream) != n) fail(file.temporary);
  file.left -= static_cast<long long>(n);
}

void put_in_place(File& file) {
  if (std::fclose(file.stream) != 0) fail(file.temporary);
  std::filesystem::rename(file.temporary, file.name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: palbrex_io_floor INPUT OUTPUT_BYTES OUTPUT LIST_BYTES LIST\n", stderr);
    return 2;
  }
  std::FILE* input = std::fopen(argv[1], "rb");
  if (input == nullptr) fail(argv[1]);
  std::setvbuf(input, nullptr, _IONBF, 0);
  File output = open_new(argv[3], argv[2]);
  File list = open_new(argv[5], argv[4]);
  // Page-aligned: with the buffer 16 bytes into a page, as a plain heap
  // block of this size is, the system's copies took half as long again on
  // the machine this was written on.
  alignas(4096) static std::array<char, block> buffer;
  while (output.left > 0 || list.left > 0) {
    std::size_t got = std::fread(buffer.data(), 1, block, input);
    if (got == 0) {
      if (std::ferror(input) != 0 || std::ftell(input) == 0) fail(argv[1]);
      std::rewind(input);
      continue;
    }
    put(output, buffer.data(), got);
    put(list, buffer.data(), got);
  }
  put_in_place(output);
  put_in_place(list);
  return 0;
}
