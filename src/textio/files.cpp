/*
 * Turns a file name or a standard stream into an open Unit. A named file passes through the steps
 * of open_named in a fixed order: trim the name, ask for one if it is blank, check its form, look
 * it up, open it as its status and kind demand, then compare it with the units already open.
 * Scratch files and standard streams skip the name checks. Whatever goes wrong on the way ends the
 * run with a message, so callers need not test for a null result.
 */
#include "textio/files.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include "textio/messages.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

namespace {

// Asks again after a blank or unusable answer. The end of the console input has to end the run, as
// the loop has no other way out without a name.
std::string ask_for_name(int number, Console console) {
  for (;;) {
    console.out.put("Please enter file name");
    console.out.end_line();
    console.out.put(" UNIT " + std::to_string(number) + ":");
    console.out.end_statement();
    std::string line;
    if (!console.in.read_whole_line(line)) {
      console.in.fail_end_of_file(Message::end_of_file_asking_name, {std::to_string(number)});
    }
    // This view points into `line`, which lives for one turn of the loop, so the result is copied
    // out as a string.
    std::string_view name = opened_name(line);
    if (!name.empty() && usable_name(name)) return std::string(name);
  }
}

// Null entries are passed over, so a caller may hand in slots for units it has not opened. `unit`
// itself must not be among them, or it would be refused as its own double.
void refuse_same_file(const Unit& unit, std::span<const Unit* const> open_units) {
  for (const Unit* other : open_units) {
    if (other != nullptr && unit.same_file(*other)) {
      end_run(Message::same_file_twice, {std::to_string(other->number()), printable(other->name())}, unit.label());
    }
  }
}

// Opens the file the way its status and its kind call for.
Unit::Options opened(int number, const std::string& name, OpenStatus status, const os::NameInfo& info) {
  Unit::Options options{.number = number, .name = name};
  os::Failure failure;
  if (status == OpenStatus::old_file) {
    failure = os::open_for_reading(name, options.handle);
  } else if (info.kind == os::Kind::special) {
    // A device or a FIFO is written where it is; it cannot be replaced.
    failure = os::open_special_for_writing(name, options.handle);
  } else {
    // Any kind but a special one comes here, a missing file included.
    os::Replacement replacement;
    failure = os::begin_replacement(name, replacement);
    // The handle is taken before the replacement is moved into the options on the next line.
    options.handle = replacement.handle;
    options.replacement = std::move(replacement);
  }
  if (failure) fail_system_call(UnitLabel{number, name}, failure.call, failure.error);
  return options;
}

// A new scratch file in the temporary directory; `shown` is its name.
os::Handle scratch_handle(std::string& shown) {
  os::Handle handle = os::no_handle;
  if (os::Failure failure = os::open_scratch(os::temporary_directory(), handle, shown)) {
    fail_system_call(UnitLabel{unit_no::scratch, shown}, failure.call, failure.error);
  }
  return handle;
}

// Standard input or output, under the name a diagnostic shows for it.
std::unique_ptr<Unit> open_standard(int number, os::Handle handle) {
  // The unit does not own the handle, so destroying it leaves the process's stream open.
  return std::make_unique<Unit>(Unit::Options{
      .number = number, .name = std::string(standard_stream_name), .handle = handle, .owns_handle = false});
}

}  // namespace

void refuse_name(int number, std::string_view name, Message condition) {
  end_run(condition, {}, UnitLabel{number, name});
}

std::string_view opened_name(std::string_view given) {
  // Drops only blanks, and only at the end: "a.dat  " has its last other character at index 4, so
  // 5 characters remain. The result is a view into `given` and must not outlive it.
  std::size_t end = given.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : given.substr(0, end + 1);
}

// An empty name passes, so callers test for that first. "dir/a.dat" passes too, while "a /b",
// "a//b" and "dir/" are refused.
bool usable_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '/' && name[i] != '\\') continue;
    bool after_blank = i > 0 && name[i - 1] == ' ';
    bool before_slash = i + 1 < name.size() && name[i + 1] == '/';
    bool last = i + 1 == name.size();
    if (after_blank || before_slash || last) return false;
  }
  return true;
}

std::unique_ptr<Unit> open_named(int number, std::string_view given_name, OpenStatus status, Console console,
                                 std::span<const Unit* const> open_units) {
  std::string name(opened_name(given_name));
  if (name.empty()) {
    name = ask_for_name(number, console);
  } else if (!usable_name(name)) {
    refuse_name(number, name, Message::name_not_usable);
  }

  os::NameInfo info = os::look_up(name);
  // Only the two errors that mean the file is not there get this message. After any other lookup
  // error the open is still tried, and its own failure is what gets reported.
  if (status == OpenStatus::old_file && info.kind == os::Kind::missing &&
      (info.error == ENOENT || info.error == ENOTDIR)) {
    refuse_name(number, name, Message::old_file_missing);
  }
  // Opening writes nothing, so the check can wait until the file is open.
  auto unit = std::make_unique<Unit>(opened(number, name, status, info));
  refuse_same_file(*unit, open_units);
  return unit;
}

std::unique_ptr<Unit> open_scratch() {
  std::string shown;
  os::Handle handle = scratch_handle(shown);
  return std::make_unique<Unit>(Unit::Options{.number = unit_no::scratch, .name = shown, .handle = handle});
}

std::unique_ptr<Unit> open_standard_input(int number) { return open_standard(number, os::standard_input()); }

std::unique_ptr<Unit> open_standard_output(int number) { return open_standard(number, os::standard_output()); }

std::unique_ptr<Unit> copy_to_read_again(int number, std::string_view name, std::string_view bytes) {
  std::string shown;
  os::Handle handle = scratch_handle(shown);
  // Named as the file it copies: a diagnostic of its lines names that one.
  auto copy = std::make_unique<Unit>(Unit::Options{.number = number, .name = std::string(name), .handle = handle});
  copy->put(bytes);
  // Back to the start, so that the first read finds the first of the bytes just written.
  copy->rewind();
  return copy;
}

}  // namespace palbrex::textio
