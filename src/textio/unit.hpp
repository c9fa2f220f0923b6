#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textio/messages.hpp"
#include "textio/os.hpp"
#include "textio/run_end.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// One numbered file: a sequential text file read line by line or written
// line by line, with large buffers in both directions.
//
// Output goes on from the file's current place (its start, or just after
// the last line read). A unit that replaces a file writes a new one, put in
// place of the old only by a close() or close_together() that succeeds; a
// unit that goes away unclosed leaves the old file as it was.
class Unit {
 public:
  struct Options {
    int number = 0;
    std::string name;                   // empty for the console streams
    os::Handle handle = os::no_handle;  // none: output is dropped (a header read for its facts only)
    bool owns_handle = true;            // close the handle at close()
    bool show_each_statement = false;   // console output: written out after every statement
    // Console input: never read past the line asked for, so whatever the
    // run does not use stays for the next reader of the stream.
    bool read_ahead = true;
    std::optional<os::Replacement> replacement = std::nullopt;
  };

  explicit Unit(Options options);
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  // Releases the file without reporting and without putting a replacement in
  // place: the way out of a failed run.
  ~Unit();

  [[nodiscard]] int number() const { return number_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  // Whether the two units would read or write one file: the same file, or
  // the same place (directory and name) for a file that does not exist yet.
  [[nodiscard]] bool same_file(const Unit& other) const;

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
  // Reads the next line as read_line would when its text is `width` bytes,
  // already buffered, followed by LF or CR LF, and `accepts` takes that
  // text; otherwise reads nothing and returns false. `accepts` must refuse
  // any text that holds a CR or LF. Inline, without read_line's search for
  // the line end: the time-step layouts know their line widths.
  template <class Accepts>
  bool read_line_of_width(std::size_t width, Accepts accepts, std::string_view& line) {
    const std::size_t text_end = in_pos_ + width;
    if (text_end >= in_end_) return false;
    const char* text = in_buf_.get() + in_pos_;
    std::size_t ending = 0;
    if (text[width] == '\n') {
      ending = 1;
    } else if (text[width] == '\r' && text_end + 1 < in_end_ && text[width + 1] == '\n') {
      ending = 2;
    }
    if (ending == 0 || !accepts(std::string_view(text, width))) return false;
    in_pos_ = text_end + ending;
    read_end_ += width + ending;
    read_since_written_ = true;
    ++line_number_;
    line = std::string_view(text, width);
    return true;
  }
  // 1-based number of the line last read.
  [[nodiscard]] long line_number() const { return line_number_; }

  // Room for n more bytes of output at the returned pointer; the caller
  // fills all n.
  // Bytes past the claimed ones that may be written over before they are
  // claimed: a field can be blanked with one wide store.
  static constexpr std::size_t claim_slack = 32;

  char* claim(std::size_t n) {
    if (out_capacity_ - out_used_ < n + claim_slack || read_since_written_) make_room(n);
    char* at = out_buf_.get() + out_used_;
    out_used_ += n;
    return at;
  }
  // Gives back the last n bytes claimed, as if they had not been.
  void give_back(std::size_t n) { out_used_ -= n; }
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

  // Writes out buffered output and goes back to the first line.
  void rewind() { read_from(0); }
  // The same from byte `offset`, the lines read from there counted from 1.
  void read_from(std::int64_t offset);
  // Writes out buffered output and goes to byte `offset` of the file, where
  // the next line is read or written.
  void position(std::int64_t offset);
  // Writes out buffered output, then reads up to n bytes from byte `offset`
  // into `into`, leaving the place where output goes on as it was. Returns
  // the bytes read: fewer only at the end of the file.
  std::size_t read_at(std::int64_t offset, char* into, std::size_t n);
  // Writes out buffered output; a failure ends the run.
  void write_out() { flush(); }
  // Writes out buffered output, puts a replacement in place of the file it
  // replaces and releases the file; every failure ends the run. The same as
  // close_together() of this unit alone.
  void close();

  friend void close_together(std::span<Unit* const> units);

 private:
  void make_room(std::size_t n);
  void flush();
  // The steps of close_together: a unit that replaces nothing is closed and
  // false returned; the new file of one that does is synced.
  bool sync_new_file();
  // Gives the synced new file its hidden name.
  void name_new_file();
  // The new files of `replacing` renamed over their targets, back to back.
  static void rename_together(std::span<Unit* const> replacing);
  // Their directories synced; the files stay in place whatever this does.
  static void sync_directories(std::span<Unit* const> replacing);
  bool fill_input();

  int number_;
  std::string name_;
  os::Handle handle_;
  bool owns_handle_;
  bool show_each_statement_;
  bool read_ahead_;
  std::optional<os::Replacement> replacement_;
  bool closed_ = false;
  std::optional<os::FileId> file_id_;
  std::optional<os::Place> place_;  // where a replacement is put

  // Output: bytes [0, out_used_) of out_buf_ are waiting to be written.
  std::unique_ptr<char[]> out_buf_;
  std::size_t out_capacity_ = 0;
  std::size_t out_used_ = 0;

  // Input: bytes [in_pos_, in_end_) of in_buf_ are read but not yet used.
  std::unique_ptr<char[]> in_buf_;
  std::size_t in_capacity_ = 0;
  std::size_t in_pos_ = 0;
  std::size_t in_end_ = 0;
  bool in_eof_ = false;
  long line_number_ = 0;
  std::uint64_t read_end_ = 0;       // just after the last line read
  bool read_since_written_ = false;  // writing must start after that line
};

// Closes `units` (null entries are skipped) and puts the files they replace
// in place as one set: every file written out and synced, every unit that
// replaces nothing closed, and every new file given its hidden name first;
// only then are the new files renamed over the old ones, in the order of
// `units`, and their directories synced. A failure before the first rename
// leaves every old file; a rename that fails leaves the files before it new
// and the rest old; a directory that cannot be synced leaves every file new.
// Each ends the run, the diagnostic saying which files are new.
void close_together(std::span<Unit* const> units);

}  // namespace palbrex::textio
