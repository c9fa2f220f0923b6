#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textio/messages.hpp"
#include "textio/run_end.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// Device and inode of an open file, to tell when two names are one file.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// One numbered file: a sequential text file read line by line or written
// line by line, with large buffers in both directions.
//
// Output overwrites the file from its current place (its start, or just
// after the last line read); a file that was written is cut just after the
// last line written when it is rewound or closed, so it holds exactly the
// lines written. A file never written keeps its content.
class Unit {
 public:
  struct Options {
    int number = 0;
    std::string name;  // empty for the console streams
    int fd = -1;
    bool owns_fd = true;               // close the descriptor at close()
    bool show_each_statement = false;  // console output: written out after every statement
  };

  explicit Unit(Options options);
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  // Closes as well as it can without reporting: the way out of a failed run.
  ~Unit();

  [[nodiscard]] int number() const { return number_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] std::optional<FileId> file_id() const { return file_id_; }

  [[nodiscard]] UnitLabel label() const { return {number_, name_}; }

  // Ends the run with a diagnostic that names this unit; `position` says
  // where in the file, when given.
  [[noreturn]] void fail(Message condition, std::initializer_list<std::string_view> values = {},
                         std::string_view position = {}) const;
  // A read that needs a line at the end of the file, with no branch for it.
  [[noreturn]] void fail_end_of_file(Message condition = Message::end_of_file,
                                     std::initializer_list<std::string_view> values = {}) const;
  // A failed system call: its text, the call, the error number.
  [[noreturn]] void fail_system(std::string_view call, int error_number) const;

  // Reads the next line; its content stops at the first CR or LF. Returns
  // false at the end of the file, and again on every later call.
  bool read_line(std::string_view& line);
  // 1-based number of the line last returned by read_line.
  [[nodiscard]] long line_number() const { return line_number_; }

  // Room for n more bytes of output at the returned pointer; the caller
  // fills all n.
  // Bytes past the claimed ones that may be written over before they are
  // claimed: a field can be blanked with one wide store.
  static constexpr std::size_t claim_slack = 32;

  char* claim(std::size_t n) {
    if (out_capacity_ - out_used_ < n + claim_slack || read_since_written_) make_room(n);
    written_ = true;
    char* at = out_buf_.get() + out_used_;
    out_used_ += n;
    return at;
  }
  void put(std::string_view text) {
    if (!text.empty()) std::memcpy(claim(text.size()), text.data(), text.size());
  }
  void put_blanks(std::size_t n) {
    if (n > 0) std::memset(claim(n), ' ', n);
  }
  void end_line() {
    char* at = claim(2);
    at[0] = '\r';
    at[1] = '\n';
  }
  // Called at the end of every output statement.
  void end_statement();

  // A place in the output, to take the lines written after it once more.
  struct OutputMark {
    long flushes;
    std::size_t used;
  };
  [[nodiscard]] OutputMark mark() const { return {flushes_, out_used_}; }
  // The bytes written since `from` while they are all still buffered (so the
  // same lines can go to a second file without being formatted again); an
  // empty view when some of them have been written out already.
  [[nodiscard]] std::string_view buffered_since(OutputMark from) const {
    if (from.flushes != flushes_ || !out_buf_) return {};
    return {out_buf_.get() + from.used, out_used_ - from.used};
  }

  // Cuts a written file after its last line and goes back to its first line.
  void rewind();
  // Writes out buffered output, cuts a written file and releases it; every
  // failure ends the run.
  void close();

 private:
  void make_room(std::size_t n);
  void flush();
  void cut();
  bool fill_input();
  void close_quietly() noexcept;

  int number_;
  std::string name_;
  int fd_;
  bool owns_fd_;
  bool show_each_statement_;
  bool cut_when_written_ = false;
  bool closed_ = false;
  std::optional<FileId> file_id_;

  // Output: bytes [0, out_used_) of out_buf_ are waiting to be written.
  std::unique_ptr<char[]> out_buf_;
  std::size_t out_capacity_ = 0;
  std::size_t out_used_ = 0;
  long flushes_ = 0;
  bool written_ = false;   // written since opened or last rewound
  off_t written_end_ = 0;  // just after the last line written

  // Input: bytes [in_pos_, in_end_) of in_buf_ are read but not yet used.
  std::unique_ptr<char[]> in_buf_;
  std::size_t in_capacity_ = 0;
  std::size_t in_pos_ = 0;
  std::size_t in_end_ = 0;
  bool in_eof_ = false;
  long line_number_ = 0;
  off_t read_end_ = 0;               // just after the last line read
  bool read_since_written_ = false;  // writing must start after that line
};

}  // namespace palbrex::textio
