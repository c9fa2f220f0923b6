// The spill queue against a plain string of every byte added: held in
// memory, spilled to the scratch file, drained, and spilled again, it gives
// back the bytes of each position.

#include "textio/spill_queue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "textio/files.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {
namespace {

// Bytes whose value tells their position, so a byte read from the wrong
// place shows.
std::string bytes_from(std::int64_t position, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + (position + static_cast<std::int64_t>(i)) % 26);
  return text;
}

class Queue {
 public:
  explicit Queue(std::size_t budget) : queue_(budget, open_scratch, Message::end_of_file_held_step) {}

  void add(std::size_t n) {
    queue_.append(bytes_from(queue_.end(), n));
    ASSERT_EQ(queue_.end() - queue_.begin(), static_cast<std::int64_t>(held_ += n));
  }
  void drop(std::size_t n) {
    queue_.drop_before(queue_.begin() + static_cast<std::int64_t>(n));
    held_ -= n;
  }
  // Every byte held, read in pieces of `piece` bytes from the front.
  void expect_all(std::size_t piece) {
    for (std::int64_t at = queue_.begin(); at < queue_.end(); at += static_cast<std::int64_t>(piece)) {
      std::size_t n = std::min(piece, static_cast<std::size_t>(queue_.end() - at));
      ASSERT_EQ(queue_.read(at, n), bytes_from(at, n)) << "at " << at;
    }
  }
  SpillQueue& queue() { return queue_; }

 private:
  SpillQueue queue_;
  std::size_t held_ = 0;
};

TEST(SpillQueue, GivesBackEveryByteThroughSpillDrainAndSpillAgain) {
  Queue q(100);
  q.add(60);
  q.expect_all(7);
  EXPECT_FALSE(q.queue().spilled());
  q.drop(25);
  q.add(60);  // 95 held: still in memory
  EXPECT_FALSE(q.queue().spilled());
  q.add(30);  // over the budget
  EXPECT_TRUE(q.queue().spilled());
  q.expect_all(13);
  q.drop(50);
  q.add(200);  // added at the end of the file while it is read
  q.expect_all(64);
  q.drop(275);  // drained: the memory is used again
  EXPECT_TRUE(q.queue().empty());
  EXPECT_FALSE(q.queue().spilled());
  q.add(40);
  q.expect_all(40);
  q.add(120);  // spilled again, written from the file's start
  EXPECT_TRUE(q.queue().spilled());
  q.expect_all(9);
  q.drop(30);
  q.expect_all(1);
}

TEST(SpillQueue, ReadsFarApartInTheFile) {
  // More than the block read at once: reads before and after it.
  Queue q(1024);
  q.add(700000);
  q.expect_all(100003);
  std::int64_t last = q.queue().end() - 10;
  EXPECT_EQ(q.queue().read(last, 10), bytes_from(last, 10));
  EXPECT_EQ(q.queue().read(q.queue().begin(), 10), bytes_from(q.queue().begin(), 10));
}

TEST(SpillQueue, LinesReadFromTheFileLeaveTheEndForMore) {
  Queue q(16);
  q.queue().append("first line\r\nsecond line\r\n");
  Unit& file = q.queue().file_from(q.queue().begin());
  std::string_view line;
  ASSERT_TRUE(file.read_line(line));
  EXPECT_EQ(line, "first line");
  EXPECT_EQ(file.line_number(), 1);
  // Bytes added after the read go on at the end, not after the line read.
  q.queue().append("third line\r\n");
  EXPECT_EQ(q.queue().read(q.queue().begin(), 37), "first line\r\nsecond line\r\nthird line\r\n");
}

}  // namespace
}  // namespace palbrex::textio
