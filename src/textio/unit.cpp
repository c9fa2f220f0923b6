#include "textio/unit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

// Large enough that a system call moves many lines, small enough that the
// scratch file of every gap gets its buffers from the heap cheaply.
constexpr std::size_t output_buffer_size = 64 * 1024;
constexpr std::size_t input_buffer_size = 64 * 1024;
// Far beyond any line of the files this program reads; a longer one is
// refused rather than held in ever more memory.
constexpr std::size_t longest_line = std::size_t{256} * 1024 * 1024;

}  // namespace

Unit::Unit(Options options)
    : number_(options.number),
      name_(std::move(options.name)),
      fd_(options.fd),
      owns_fd_(options.owns_fd),
      show_each_statement_(options.show_each_statement) {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    // Only a file the program opened is cut: the console streams may share
    // their file with other writers and never start at its beginning.
    cut_when_written_ = owns_fd_ && S_ISREG(st.st_mode);
    file_id_ = FileId{st.st_dev, st.st_ino};
  }
}

Unit::~Unit() { close_quietly(); }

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
    in_capacity_ = input_buffer_size;
    in_buf_ = std::make_unique_for_overwrite<char[]>(in_capacity_);
  } else if (in_end_ == in_capacity_) {
    // A line longer than the buffer makes the buffer grow to hold it.
    if (in_capacity_ >= longest_line) {
      fail(Message::line_too_long, {std::to_string(longest_line), std::to_string(line_number_)});
    }
    auto larger = std::make_unique_for_overwrite<char[]>(in_capacity_ * 2);
    std::memcpy(larger.get(), in_buf_.get(), in_end_);
    in_buf_ = std::move(larger);
    in_capacity_ *= 2;
  }
  for (;;) {
    ssize_t got = ::read(fd_, in_buf_.get() + in_end_, in_capacity_ - in_end_);
    if (got > 0) {
      in_end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      in_eof_ = true;
      return false;
    }
    if (errno != EINTR) fail_system("read", errno);
  }
}

bool Unit::read_line(std::string_view& line) {
  std::size_t searched = in_pos_;
  for (;;) {
    const char* begin = in_buf_.get() + in_pos_;
    const void* newline =
        in_end_ > searched ? std::memchr(in_buf_.get() + searched, '\n', in_end_ - searched) : nullptr;
    std::size_t length = 0;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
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
    read_end_ += static_cast<off_t>(in_pos_ - static_cast<std::size_t>(begin - in_buf_.get()));
    read_since_written_ = true;
    const void* cr = std::memchr(begin, '\r', length);
    if (cr != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    line = std::string_view(begin, length);
    ++line_number_;
    return true;
  }
}

void Unit::make_room(std::size_t n) {
  if (read_since_written_) {
    // Output goes on from the line after the last one read; what was read
    // ahead is dropped.
    if (::lseek(fd_, read_end_, SEEK_SET) < 0) fail_system("lseek", errno);
    written_end_ = read_end_;
    in_pos_ = in_end_ = 0;
    in_eof_ = false;
    read_since_written_ = false;
  }
  if (!out_buf_) {
    out_capacity_ = output_buffer_size;
    out_buf_ = std::make_unique_for_overwrite<char[]>(out_capacity_);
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
  std::size_t done = 0;
  while (done < out_used_) {
    ssize_t put_now = ::write(fd_, out_buf_.get() + done, out_used_ - done);
    if (put_now < 0) {
      if (errno == EINTR) continue;
      int error_number = errno;
      out_used_ = 0;  // the bytes are lost either way; do not try them again
      fail_system("write", error_number);
    }
    done += static_cast<std::size_t>(put_now);
  }
  written_end_ += static_cast<off_t>(out_used_);
  out_used_ = 0;
  ++flushes_;
}

void Unit::cut() {
  if (written_ && cut_when_written_ && ::ftruncate(fd_, written_end_) != 0) {
    fail_system("ftruncate", errno);
  }
}

void Unit::rewind() {
  flush();
  cut();
  if (::lseek(fd_, 0, SEEK_SET) < 0) fail_system("lseek", errno);
  written_ = false;
  written_end_ = 0;
  read_end_ = 0;
  read_since_written_ = false;
  in_pos_ = in_end_ = 0;
  in_eof_ = false;
  line_number_ = 0;
}

void Unit::close() {
  if (closed_) return;
  flush();
  cut();
  closed_ = true;
  if (owns_fd_ && ::close(fd_) != 0) fail_system("close", errno);
}

void Unit::close_quietly() noexcept {
  try {
    close();
  } catch (const RunEnd&) {
    // The run is already ending with an error; this one cannot be reported.
  }
  if (!closed_ && owns_fd_) ::close(fd_);
  closed_ = true;
}

}  // namespace palbrex::textio
