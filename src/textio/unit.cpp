#include "textio/unit.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "textio/line_break.hpp"
#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

// Buffers start this small and double up to a block before a system call
// moves one, so a short file (the scratch file of a gap) costs little.
constexpr std::size_t first_buffer_size = 4 * 1024;

}  // namespace

Unit::Unit(Options options)
    : number_(options.number),
      name_(std::move(options.name)),
      handle_(options.handle),
      owns_handle_(options.owns_handle),
      show_each_statement_(options.show_each_statement),
      read_ahead_(options.read_ahead),
      replacement_(std::move(options.replacement)),
      window_(options.window) {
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
  drop_consumed();
  if (!in_buf_) {
    in_capacity_ = std::min(first_buffer_size, window_);
    in_buf_ = std::make_unique_for_overwrite<char[]>(in_capacity_);
  } else if (in_capacity_ < window_) {
    // Doubled up to a window: a longer line is read a window at a time.
    auto larger = std::make_unique_for_overwrite<char[]>(std::min(in_capacity_ * 2, window_));
    std::memcpy(larger.get(), in_buf_.get(), in_end_);
    in_buf_ = std::move(larger);
    in_capacity_ = std::min(in_capacity_ * 2, window_);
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

inline bool Unit::find_text(std::size_t searched, std::string_view& text) {
  for (;;) {
    const char* buf = in_buf_.get();
    const char* end = buf + in_end_;
    const char* found = searched < in_end_ ? find_line_break(buf + searched, end) : end;
    if (found != end) {
      // The text ends at the first CR or LF, the line at the first LF.
      text = std::string_view(buf + in_pos_, static_cast<std::size_t>(found - buf) - in_pos_);
      const char* line_end = found;
      if (*found == '\r') {
        line_end =
            found + 1 < end && found[1] == '\n'
                ? found + 1
                : static_cast<const char*>(std::memchr(found + 1, '\n', static_cast<std::size_t>(end - found - 1)));
      }
      rest_ = line_end != nullptr ? Rest::none : Rest::line_end;
      in_pos_ = line_end != nullptr ? static_cast<std::size_t>(line_end - buf) + 1 : in_end_;
      return true;
    }
    std::size_t pending = in_end_ - in_pos_;
    if (pending == window_) {
      // A window of text and no line end in it.
      text = std::string_view(buf, window_);
      rest_ = Rest::text;
      in_pos_ = in_end_;  // nothing left to take without the skip first
      return true;
    }
    if (fill_input()) {
      searched = in_pos_ + pending;
      continue;
    }
    if (pending == 0) return false;
    // A last line without a terminator is still a line.
    text = std::string_view(in_buf_.get() + in_pos_, pending);
    rest_ = Rest::none;
    in_pos_ = in_end_;
    return true;
  }
}

void Unit::skip_rest_of_line() {
  for (;;) {
    const char* buf = in_buf_.get();
    const auto* lf = static_cast<const char*>(std::memchr(buf + in_pos_, '\n', in_end_ - in_pos_));
    if (lf != nullptr) {
      in_pos_ = static_cast<std::size_t>(lf - buf) + 1;
      break;
    }
    in_pos_ = in_end_;
    if (!fill_input()) break;
  }
  rest_ = Rest::none;
}

bool Unit::read_line(std::string_view& line) {
  if (rest_ != Rest::none) skip_rest_of_line();
  if (!find_text(in_pos_, line)) return false;  // stays at the end: every later read ends too
  read_since_written_ = true;
  ++line_number_;
  return true;
}

std::string_view Unit::next_window(std::size_t from) {
  if (from == 0) return {in_buf_.get(), in_end_};
  // The bytes of the window from `from` on hold no line break.
  in_pos_ = from;
  std::string_view text;
  if (!find_text(in_end_, text)) rest_ = Rest::none;
  return text;
}

bool Unit::read_whole_line(std::string& text) {
  std::string_view window;
  if (!read_line(window)) return false;
  text.assign(window);
  while (line_goes_on()) {
    window = next_window(window.size());
    text.append(window);
  }
  return true;
}

void Unit::make_room(std::size_t n) {
  if (read_since_written_) {
    // Output goes on from the line after the last one read; what was read
    // ahead is dropped.
    if (rest_ != Rest::none) skip_rest_of_line();
    if (os::Failure failure = os::seek(handle_, buffer_offset_ + in_pos_)) fail_system(failure.call, failure.error);
    buffer_offset_ += in_pos_;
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

void Unit::put_in_blocks(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += block_size) put(text.substr(at, block_size));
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
  buffer_offset_ = static_cast<std::uint64_t>(offset);
  read_since_written_ = false;
  in_pos_ = in_end_ = 0;
  in_eof_ = false;
  rest_ = Rest::none;
}

void Unit::keep_what_is_read(std::size_t most, Message condition) {
  kept_.emplace();
  keep_most_ = most;
  keep_condition_ = condition;
}

void Unit::keep(std::size_t consumed) {
  if (kept_->size() + consumed > keep_most_) fail(keep_condition_, {std::to_string(keep_most_)});
  kept_->append(in_buf_.get(), consumed);
}

void Unit::drop_consumed() {
  if (in_pos_ == 0) return;
  if (kept_) keep(in_pos_);
  std::memmove(in_buf_.get(), in_buf_.get() + in_pos_, in_end_ - in_pos_);
  in_end_ -= in_pos_;
  buffer_offset_ += in_pos_;
  in_pos_ = 0;
}

std::string Unit::take_what_was_read() {
  // What is left in the buffer is read on; what was before it is not kept again.
  drop_consumed();
  std::string read = std::move(*kept_);
  kept_.reset();
  return read;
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
