#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace palbrex::report {

// Writes one JSON document (RFC 8259), laid out two blanks to a level with
// each member and element on a line of its own. The caller nests the calls
// as the document nests; a member's value follows its key().
class JsonWriter {
 public:
  // The text goes to `write` in pieces of some kB, the last with finish().
  explicit JsonWriter(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);

  void string(std::string_view text);
  void integer(std::int64_t value);
  // A number already written in JSON's form, such as "87.3".
  void number(std::string_view text);
  void boolean(bool value);
  void null();

  // Writes the rest of the document, ending in LF.
  void finish();

 private:
  void open(char bracket);
  void close(char bracket);
  // Where a value starts: after a key, or on a line of its own in an array.
  void start_value();
  void new_line();

  std::function<void(std::string_view)> write_;
  std::string text_;         // not yet written
  std::vector<bool> empty_;  // of each open container, innermost last
  bool after_key_ = false;
};

// The text as a JSON string, quotes included. Bytes that are not UTF-8 are
// each written as the character of that number (\u00XX), so that any name
// gives valid JSON.
std::string json_string(std::string_view text);

}  // namespace palbrex::report
