#include "textio/spill_queue.hpp"

#include <algorithm>
#include <cstring>

#include "textio/unit.hpp"

namespace palbrex::textio {

namespace {

// Bytes read from the scratch file at once: the reads that follow take the
// bytes after them, so a long stretch comes back in few system calls.
constexpr std::size_t read_block = std::size_t{256} * 1024;

}  // namespace

SpillQueue::SpillQueue(std::size_t memory_budget, Opener open_scratch, Message end_of_file)
    : memory_budget_(memory_budget), open_scratch_(open_scratch), end_of_file_(end_of_file) {}

SpillQueue::~SpillQueue() = default;

char* SpillQueue::append(std::size_t n) {
  if (!spilled_ && static_cast<std::size_t>(end_ - begin_) + n > memory_budget_) spill();
  if (spilled_ && !at_end_) {
    scratch_->position(end_ - file_base_);
    at_end_ = true;
  }
  end_ += static_cast<std::int64_t>(n);
  if (spilled_) return scratch_->claim(n);
  if (memory_capacity_ - memory_used_ < n) make_room(n);
  char* at = memory_.get() + memory_used_;
  memory_used_ += n;
  return at;
}

void SpillQueue::append(std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(append(bytes.size()), bytes.data(), bytes.size());
}

// The bytes held move to the front of the buffer, which grows when that is
// not room enough; it never holds more than twice the budget.
void SpillQueue::make_room(std::size_t n) {
  std::size_t held = memory_used_ - memory_front_;
  if (memory_capacity_ - held < n) {
    std::size_t capacity = std::max({held + n, 2 * memory_capacity_, std::size_t{4096}});
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (held > 0) std::memcpy(larger.get(), memory_.get() + memory_front_, held);
    memory_ = std::move(larger);
    memory_capacity_ = capacity;
  } else if (held > 0) {
    std::memmove(memory_.get(), memory_.get() + memory_front_, held);
  }
  memory_front_ = 0;
  memory_used_ = held;
}

// Every byte held goes to the scratch file, from its start; the memory is
// given back.
void SpillQueue::spill() {
  Unit& file = scratch();
  file.position(0);
  file.put({memory_.get() + memory_front_, memory_used_ - memory_front_});
  memory_.reset();
  memory_capacity_ = memory_used_ = memory_front_ = 0;
  file_base_ = begin_;
  buffer_.clear();
  spilled_ = true;
  at_end_ = true;
}

Unit& SpillQueue::file_from(std::int64_t from) {
  if (!spilled_) spill();
  scratch_->read_from(from - file_base_);
  at_end_ = false;
  return *scratch_;
}

std::string_view SpillQueue::read(std::int64_t from, std::size_t n) {
  if (!spilled_) return {memory_.get() + memory_front_ + (from - begin_), n};
  auto in_buffer = static_cast<std::size_t>(from - buffer_from_);
  if (from < buffer_from_ || in_buffer + n > buffer_.size()) {
    std::size_t wanted = std::min(std::max(n, read_block), static_cast<std::size_t>(end_ - from));
    buffer_.resize(wanted);
    std::size_t got = scratch_->read_at(from - file_base_, buffer_.data(), wanted);
    if (got < n) scratch_->fail_end_of_file(end_of_file_);
    buffer_.resize(got);
    buffer_from_ = from;
    in_buffer = 0;
  }
  return {buffer_.data() + in_buffer, n};
}

void SpillQueue::drop_before(std::int64_t position) {
  position = std::min(position, end_);
  if (position <= begin_) return;
  if (!spilled_) memory_front_ += static_cast<std::size_t>(position - begin_);
  begin_ = position;
  if (begin_ != end_) return;
  // Nothing held: the memory, or the file from its start, is used again.
  memory_front_ = memory_used_ = 0;
  if (spilled_) {
    spilled_ = false;
    buffer_.clear();
  }
}

Unit& SpillQueue::scratch() {
  if (!scratch_) scratch_ = open_scratch_();
  return *scratch_;
}

void SpillQueue::close() {
  if (scratch_) scratch_->close();
}

}  // namespace palbrex::textio
