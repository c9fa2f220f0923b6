/*
 * Builds the diagnostic that ends a run and throws it as a RunEnd with the exit status of its
 * condition. Each Doing links itself into a chain kept per thread and unlinks when destroyed;
 * end_run walks that chain, innermost first, while the frames are still alive. A failed allocation
 * goes another way: the new handler copies the chain into a fixed buffer before bad_alloc unwinds
 * the frames, and memory_diagnostic reads that buffer afterwards.
 */
#include "textio/run_end.hpp"

#include <algorithm>
#include <new>
#include <utility>

#include "textio/os.hpp"

namespace palbrex::textio {

namespace {

constinit thread_local const Doing* innermost_frame = nullptr;

// The frames at the last allocation failure, noted without allocating.
constinit char memory_where[1024] = {};
constinit std::size_t memory_where_size = 0;

void append_frames(std::string& diagnostic) {
  for (const Doing* frame = innermost_frame; frame != nullptr; frame = frame->outer()) {
    std::size_t before = diagnostic.size();
    diagnostic += "\n  ";
    frame->describe(diagnostic);
    // A frame with nothing to say at the moment (no gap open) adds no line.
    if (diagnostic.size() == before + 3) diagnostic.resize(before);
  }
}

// Takes what() and not describe(), because describe appends to a std::string and could allocate
// again in here.
void note_memory_failure() {
  memory_where_size = 0;
  for (const Doing* frame = innermost_frame; frame != nullptr; frame = frame->outer()) {
    std::size_t room = sizeof memory_where - memory_where_size;
    // With 1020 bytes used the room is 4, so a 20-character text gives min(23, 4) = 4: the
    // separator and one character. Below 3 bytes of room the loop stops.
    std::size_t size = std::min(frame->what().size() + 3, room);
    if (size < 3) break;
    std::copy_n("\n  ", 3, memory_where + memory_where_size);
    std::copy_n(frame->what().data(), size - 3, memory_where + memory_where_size + 3);
    memory_where_size += size;
  }
  // If the handler returned, operator new would try again and call it once more; throwing ends
  // that loop.
  throw std::bad_alloc();
}

}  // namespace

RunEnd::RunEnd(int status, std::string diagnostic) : status_(status), diagnostic_(std::move(diagnostic)) {}

// The old head is saved in outer_ before this frame replaces it. The text is only viewed, so it
// must outlive the frame.
Doing::Doing(std::string_view what) noexcept : what_(what), outer_(innermost_frame) { innermost_frame = this; }

// Right only while frames die in the reverse order of their making, as locals do.
Doing::~Doing() { innermost_frame = outer_; }

void Doing::describe(std::string& line) const { line += what_; }

const Doing* Doing::innermost() { return innermost_frame; }

std::string diagnostic_line(Message condition, std::initializer_list<std::string_view> values) {
  return "palbrex: " + compose(condition, values);
}

void end_run(Message condition, std::initializer_list<std::string_view> values, std::optional<UnitLabel> unit,
             std::string_view position) {
  std::string diagnostic = diagnostic_line(condition, values);
  if (unit) {
    diagnostic += compose(Message::unit_number, {std::to_string(unit->number)});
    if (!unit->name.empty()) diagnostic += compose(Message::unit_file, {printable(unit->name)});
    diagnostic += compose(Message::unit_end);
  }
  if (!position.empty()) {
    diagnostic += "\n  ";
    diagnostic += position;
  }
  append_frames(diagnostic);
  throw RunEnd(message_text(condition).status, std::move(diagnostic));
}

void fail_system_call(UnitLabel unit, std::string_view call, int error_number) {
  end_run(Message::system_call, {os::error_text(error_number), call, std::to_string(error_number)}, unit);
}

void format_fault(std::string_view fault, std::string_view format_text) {
  end_run(Message::format_fault, {fault, format_text});
}

std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Unsigned, so that bytes from 0x80 up do not compare as negative and pass through unchanged;
    // 0x1B becomes \x1B from its halves 1 and 11.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (c == '\\' && !os::backslash_separates)) {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string quoted_character(char c) {
  std::string shown = "'";
  shown += printable(std::string_view(&c, 1));
  shown += '\'';
  return shown;
}

void report_memory_failures() {
  memory_where_size = 0;
  std::set_new_handler(note_memory_failure);
}

std::string memory_diagnostic() {
  std::string diagnostic = diagnostic_line(Message::not_enough_memory);
  diagnostic.append(memory_where, memory_where_size);
  return diagnostic;
}

}  // namespace palbrex::textio
