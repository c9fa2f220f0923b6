#pragma once

// Temporary files and units over them, for the text record tests.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "textio/unit.hpp"

namespace palbrex::textio::test {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string base = ::testing::TempDir();
    if (base.empty() || base.back() != '/') base += '/';
    std::random_device random;
    for (int attempt = 0; path_.empty(); ++attempt) {
      if (attempt == 100) throw std::runtime_error("no new directory in " + base);
      std::string candidate = base + "palbrex_textio_" + std::to_string(random());
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    for (const std::string& entry : entries()) ::unlink((path_ + "/" + entry).c_str());
    ::rmdir(path_.c_str());
  }

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

  // The names in the directory, "." and ".." left out.
  [[nodiscard]] std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    return names;
  }

  // A new, uniquely named file made with mkstemp; its descriptor is open for
  // reading and writing at offset 0.
  int make_file(std::string& path) {
    std::string pattern = path_ + "/unit_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    path = buffer.data();
    return fd;
  }

 private:
  std::string path_;
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A unit on a new temporary file that already holds `content`, positioned at
// its first line, holding at most `window` bytes of a line.
inline std::unique_ptr<Unit> unit_holding(TempDir& dir, const std::string& content, int number,
                                          std::string* path_out = nullptr, std::size_t window = Unit::block_size) {
  std::string path;
  int fd = dir.make_file(path);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) throw std::runtime_error("write failed");
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  if (path_out != nullptr) *path_out = path;
  return std::make_unique<Unit>(Unit::Options{.number = number,
                                              .name = path,
                                              .handle = fd,
                                              .owns_handle = true,
                                              .show_each_statement = false,
                                              .window = window});
}

// The bytes a unit on a new empty file holds after `write` ran on it and the
// unit was closed.
template <class Write>
std::string bytes_written(Write&& write, int number = unit_no::output) {
  TempDir dir;
  std::string path;
  std::unique_ptr<Unit> unit = unit_holding(dir, "", number, &path);
  write(*unit);
  unit->close();
  return read_bytes(path);
}

// Shows CR and LF, so that a failing comparison of file bytes is readable.
inline std::string shown(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The ends of the number ranges.
inline constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
inline constexpr float float_max = std::numeric_limits<float>::max();
inline constexpr float denormal_min = std::numeric_limits<float>::denorm_min();

}  // namespace palbrex::textio::test
