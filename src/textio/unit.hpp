#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textio/lines_ahead.hpp"
#include "textio/messages.hpp"
#include "textio/os.hpp"
#include "textio/run_end.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// One numbered file: a sequential text file read line by line or written
// line by line, with large buffers in both directions.
//
// A line is held at most a window at a time: the text of a longer one is
// given window by window, and what of it is not asked for is skipped, so a
// line of any length is read in the same few hundred kilobytes.
//
// Output goes on from the file's current place (its start, or just after
// the last line read). A unit that replaces a file writes a new one, put in
// place of the old only by a close() or close_together() that succeeds; a
// unit that goes away unclosed leaves the old file as it was.
class Unit {
 public:
  // Large enough that a system call moves a few thousand time steps, small
  // enough that all the run's files together stay within a few megabytes.
  static constexpr std::size_t block_size = std::size_t{256} * 1024;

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
    // The most of a line's text held at once. Smaller windows are for
    // tests, and at least 128 bytes: wider than any record a format reads.
    std::size_t window = block_size;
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

  // Reads the next line; its text stops at the first CR or LF. Returns
  // false at the end of the file, and again on every later call. A text
  // longer than a window is given a window at a time: `line` is then its
  // first window and line_goes_on() holds. The next read skips whatever of
  // the line was not asked for.
  bool read_line(std::string_view& line);
  // Whether the text of the line read last goes on past the window given.
  [[nodiscard]] bool line_goes_on() const { return rest_ == Rest::text; }
  // While the line goes on: its text from byte `from` of the window given
  // last, as far as a window reaches; that window is gone. The text is
  // empty when the line turns out to end where the window ended. With
  // `from` 0 the window cannot move on and is given again.
  std::string_view next_window(std::size_t from);
  // The next line's text whole, window by window, for a line that is one
  // item however long (a file name typed). False at the end of the file.
  bool read_whole_line(std::string& text);
  // The lines read ahead from the next one on, to be taken by a reader
  // that knows their widths (LinesAhead); none while the line read last is
  // not yet skipped to its end, as then nothing is buffered past it.
  [[nodiscard]] LinesAhead lines_ahead() const { return LinesAhead({in_buf_.get() + in_pos_, in_end_ - in_pos_}); }
  // Moves past the lines `ahead` took, as many calls of read_line would.
  void take(const LinesAhead& ahead) {
    if (ahead.lines_taken() == 0) return;
    in_pos_ += ahead.bytes_taken();
    line_number_ += ahead.lines_taken();
    read_since_written_ = true;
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
  // A text longer than a block goes a block at a time, so that the buffer
  // stays a block, not the longest text, for the rest of the run.
  void put(std::string_view text) {
    if (text.size() > block_size) {
      put_in_blocks(text);
      return;
    }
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
  // Whether the file can be gone back in (rewind): not a pipe.
  [[nodiscard]] bool seekable() const { return os::seekable(handle_); }
  // From now on the bytes read are kept, up to `most`: a read beyond that
  // ends the run with `condition`.
  void keep_what_is_read(std::size_t most, Message condition);
  // The bytes read since keep_what_is_read, which keeps no more.
  std::string take_what_was_read();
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
  // What of the line read last is still to be skipped.
  enum class Rest {
    none,
    text,      // its text goes on past the window given
    line_end,  // its text ended at a CR; the line ends at a later LF
  };

  void make_room(std::size_t n);
  void put_in_blocks(std::string_view text);
  void flush();
  // Adds the first `consumed` bytes of in_buf_ to those kept.
  void keep(std::size_t consumed);
  // Moves what is still to be read to the start of the buffer, keeping
  // what was read before it when the unit keeps what it reads.
  void drop_consumed();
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
  // Finds the text of the line that starts at in_pos_, [in_pos_, searched)
  // known to hold no CR or LF, and moves past it. False when nothing is left.
  [[gnu::always_inline]] inline bool find_text(std::size_t searched, std::string_view& text);
  // Moves past the LF that ends the line read last, or to the end of the file.
  void skip_rest_of_line();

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
  std::size_t window_;
  std::size_t in_capacity_ = 0;
  std::size_t in_pos_ = 0;
  std::size_t in_end_ = 0;
  bool in_eof_ = false;
  long line_number_ = 0;
  Rest rest_ = Rest::none;           // while the text goes on, the window given is [0, in_end_)
  std::uint64_t buffer_offset_ = 0;  // where in the file in_buf_ starts
  std::optional<std::string> kept_;  // the bytes read and gone from in_buf_, while they are kept
  std::size_t keep_most_ = 0;
  Message keep_condition_ = Message::end_of_file;
  bool read_since_written_ = false;  // writing must start after the last line read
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
