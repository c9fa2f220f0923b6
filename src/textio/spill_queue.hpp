#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textio/messages.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// Bytes held in the order they came, read back by their position and
// forgotten from the front. They stay in memory while they take no more
// than the owner's budget; beyond it every byte held goes to one scratch
// file, made when first needed by the owner's opener, and stays there
// until none is held, when the file is written again from its start. So
// memory stays flat however many bytes wait.
//
// A position counts every byte ever added, so it never changes while the
// byte is held.
class SpillQueue {
 public:
  using Opener = std::unique_ptr<Unit> (*)();

  // `end_of_file` is the diagnostic of a scratch file found shorter than
  // what was written to it.
  SpillQueue(std::size_t memory_budget, Opener open_scratch, Message end_of_file);
  SpillQueue(const SpillQueue&) = delete;
  SpillQueue& operator=(const SpillQueue&) = delete;
  ~SpillQueue();

  // The positions held: [begin(), end()).
  [[nodiscard]] std::int64_t begin() const { return begin_; }
  [[nodiscard]] std::int64_t end() const { return end_; }
  [[nodiscard]] bool empty() const { return begin_ == end_; }
  [[nodiscard]] bool spilled() const { return spilled_; }

  // Room for n more bytes at the end, which the caller fills before any
  // other call.
  char* append(std::size_t n);
  void append(std::string_view bytes);
  // The n bytes from `from` on, all held; valid until the next call.
  std::string_view read(std::int64_t from, std::size_t n);
  // Forgets the bytes before `position`.
  void drop_before(std::int64_t position);

  // The scratch file, made now if it is not there yet: for writing to it
  // what must fail as the file would (a value too wide for its field).
  Unit& scratch();
  // The scratch file with every byte held in it, at `from`, for reading
  // line by line; its lines are counted from there. Adding bytes after
  // that goes on at the end as before.
  Unit& file_from(std::int64_t from);
  // Closes the scratch file, if one was made: a failure ends the run.
  void close();

 private:
  void make_room(std::size_t n);
  void spill();

  std::size_t memory_budget_;
  Opener open_scratch_;
  Message end_of_file_;
  std::int64_t begin_ = 0;
  std::int64_t end_ = 0;

  // In memory: the bytes from begin_ stand in memory_ from memory_front_
  // up to memory_used_.
  std::unique_ptr<char[]> memory_;
  std::size_t memory_capacity_ = 0;
  std::size_t memory_front_ = 0;
  std::size_t memory_used_ = 0;

  // In the scratch file: position p stands at byte p - file_base_. What was
  // read from it last, from buffer_from_ on, is kept for the reads after.
  bool spilled_ = false;
  bool at_end_ = true;  // the scratch file is placed where bytes are added
  std::unique_ptr<Unit> scratch_;
  std::int64_t file_base_ = 0;
  std::string buffer_;
  std::int64_t buffer_from_ = 0;
};

}  // namespace palbrex::textio
