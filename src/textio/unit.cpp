#include "textio/unit.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "textio/line_break.hpp"
#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

// Large enough that a system call moves a few thousand time steps, small
// enough that all the run's files together stay within a few megabytes.
constexpr std::size_t block_size = std::size_t{256} * 1024;
// Buffers start this small and double up to a block before a system call
// moves one, so a short file (the scratch file of a gap) costs little.
constexpr std::size_t first_buffer_size = 4 * 1024;
// Far beyond any line of the files this program reads; a longer one is
// refused rather than held in ever more memory.
constexpr std::size_t longest_line = std::size_t{256} * 1024 * 1024;

}  // namespace

Unit::Unit(Options options)
    : number_(options.number),
      name_(std::move(options.name)),
      handle_(options.handle),
      owns_handle_(options.owns_handle),
      show_each_statement_(options.show_each_statement),
      read_ahead_(options.read_ahead),
      replacement_(std::move(options.replacement)) {
  if (replacement_) {
    // The new file stands for the one it replaces, if there is one yet.
    place_ = replacement_->place;
    if (replacement_->target_existed) file_id_ = os::look_up(replacement_->target).id;
  } else {
    file_id_ = os::identity(handle_);
  }
}

Unit::~Unit() {
  if (closed_) return;
  if (replacement_) {
    os::abandon_replacement(*replacement_);
  } else if (owns_handle_ && handle_ != os::no_handle) {
    (void)os::close(handle_);  // the run is already ending with an error
  }
}

bool Unit::same_file(const Unit& other) const {
  if (file_id_ && file_id_ == other.file_id_) return true;
  return place_ && place_ == other.place_;
}

void Unit::fail(Message condition, std::initializer_list<std::string_view> values, std::string_view position) const {
  end_run(condition, values, label(), position);
}

void Unit::fail_end_of_file(Message condition, std::initializer_list<std::string_view> values) const {
  fail(condition, values,
       line_number_ == 0 ? compose(Message::no_line_in_file)
                         : compose(Message::after_last_line, {std::to_string(line_number_)}));
}

void Unit::fail_system(std::string_view call, int error_number) const { fail_system_call(label(), call, error_number); }

bool Unit::fill_input() {
  if (in_eof_) return false;
  if (in_pos_ > 0) {
    std::memmove(in_buf_.get(), in_buf_.get() + in_pos_, in_end_ - in_pos_);
    in_end_ -= in_pos_;
    in_pos_ = 0;
  }
  if (!in_buf_) {
    in_capacity_ = first_buffer_size;
    in_buf_ = std::make_unique_for_overwrite<char[]>(in_capacity_);
  } else if (in_end_ == in_capacity_ || in_capacity_ < block_size) {
    // A line longer than the buffer makes the buffer grow to hold it.
    if (in_capacity_ >= longest_line) {
      fail(Message::line_too_long, {std::to_string(longest_line), std::to_string(line_number_)});
    }
    auto larger = std::make_unique_for_overwrite<char[]>(in_capacity_ * 2);
    std::memcpy(larger.get(), in_buf_.get(), in_end_);
    in_buf_ = std::move(larger);
    in_capacity_ *= 2;
  }
  std::size_t got = 0;
  std::size_t wanted = read_ahead_ ? in_capacity_ - in_end_ : 1;
  if (os::Failure failure = os::read(handle_, in_buf_.get() + in_end_, wanted, got)) {
    fail_system(failure.call, failure.error);
  }
  if (got == 0) {
    in_eof_ = true;
    return false;
  }
  in_end_ += got;
  return true;
}

bool Unit::read_line(std::string_view& line) {
  // The text ends at the first CR, the line at the LF after it.
  constexpr std::size_t no_cr = static_cast<std::size_t>(-1);
  std::size_t text_length = no_cr;
  std::size_t searched = in_pos_;
  for (;;) {
    const char* buf = in_buf_.get();
    const char* begin = buf + in_pos_;
    const char* end = buf + in_end_;
    const char* newline = nullptr;
    if (text_length == no_cr && searched < in_end_) {
      const char* found = find_line_break(buf + searched, end);
      if (found != end && *found == '\n') {
        newline = found;
        text_length = static_cast<std::size_t>(found - begin);
      } else if (found != end) {
        text_length = static_cast<std::size_t>(found - begin);
        searched = static_cast<std::size_t>(found - buf) + 1;
      } else {
        searched = in_end_;
      }
    }
    if (newline == nullptr && text_length != no_cr && searched < in_end_) {
      newline = buf[searched] == '\n' ? buf + searched
                                      : static_cast<const char*>(std::memchr(buf + searched, '\n', in_end_ - searched));
    }
    std::size_t length = 0;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(newline - begin);
      in_pos_ += length + 1;
    } else {
      std::size_t pending = in_end_ - in_pos_;
      if (fill_input()) {
        searched = in_pos_ + pending;
        continue;
      }
      if (pending == 0) return false;  // stays at the end: every later read ends too
      begin = in_buf_.get() + in_pos_;
      length = pending;  // a last line without a terminator is still a line
      in_pos_ = in_end_;
    }
    read_end_ += length + (newline != nullptr ? 1 : 0);
    read_since_written_ = true;
    line = std::string_view(begin, std::min(length, text_length));
    ++line_number_;
    return true;
  }
}

void Unit::make_room(std::size_t n) {
  if (read_since_written_) {
    // Output goes on from the line after the last one read; what was read
    // ahead is dropped.
    if (os::Failure failure = os::seek(handle_, read_end_)) fail_system(failure.call, failure.error);
    in_pos_ = in_end_ = 0;
    in_eof_ = false;
    read_since_written_ = false;
  }
  // Grown to a block and a quarter, the buffer is written out when the next
  // claim does not fit, so each write but the last moves at least a block
  // unless a claim is larger than a quarter block.
  constexpr std::size_t grown = block_size + block_size / 4;
  if (out_capacity_ - out_used_ < n + claim_slack && out_capacity_ < grown) {
    std::size_t capacity =
        std::max(std::min(std::max(first_buffer_size, out_capacity_ * 2), grown), out_used_ + n + claim_slack);
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (out_used_ > 0) std::memcpy(larger.get(), out_buf_.get(), out_used_);
    out_buf_ = std::move(larger);
    out_capacity_ = capacity;
  }
  if (out_capacity_ - out_used_ < n + claim_slack) {
    flush();
    if (n + claim_slack > out_capacity_) {
      out_capacity_ = n + claim_slack;
      out_buf_ = std::make_unique_for_overwrite<char[]>(out_capacity_);
    }
  }
}

void Unit::end_statement() {
  if (show_each_statement_) flush();
}

void Unit::flush() {
  if (out_used_ == 0) return;
  if (handle_ == os::no_handle) {
    // A unit without a file: what is written goes nowhere.
    out_used_ = 0;
    return;
  }
  os::Failure failure = os::write(handle_, out_buf_.get(), out_used_);
  out_used_ = 0;  // written or lost: a failed write is not tried again
  if (failure) fail_system(failure.call, failure.error);
}

void Unit::read_from(std::int64_t offset) {
  position(offset);
  line_number_ = 0;
}

void Unit::position(std::int64_t offset) {
  flush();
  if (os::Failure failure = os::seek(handle_, static_cast<std::uint64_t>(offset))) {
    fail_system(failure.call, failure.error);
  }
  read_end_ = static_cast<std::uint64_t>(offset);
  read_since_written_ = false;
  in_pos_ = in_end_ = 0;
  in_eof_ = false;
}

std::size_t Unit::read_at(std::int64_t offset, char* into, std::size_t n) {
  flush();
  std::size_t got = 0;
  while (got < n) {
    std::size_t part = 0;
    if (os::Failure failure = os::read_at(handle_, static_cast<std::uint64_t>(offset) + got, into + got, n - got, part)) {
      fail_system(failure.call, failure.error);
    }
    if (part == 0) break;
    got += part;
  }
  return got;
}

}  // namespace palbrex::textio
