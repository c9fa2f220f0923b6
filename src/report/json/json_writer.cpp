/*
 * Lays out a JSON document from nested calls and passes it on in pieces. Each key, value and
 * opening bracket goes through start_value(), which places commas and line breaks by two things:
 * whether the innermost open container is still empty, and whether a key has just been written.
 * The text gathers in a buffer that goes out when a value starts with 64 KiB or more in it, and at
 * finish().
 */
#include "report/json/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace palbrex::report {

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// not one: no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t utf8_length(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must not be empty. Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1
  // could only begin an overlong one, so as a lead they give 0.
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length < 2) return length;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
  return length;
}

void append_escape(std::string& out, unsigned char c) {
  // The six characters of the escape and the closing NUL fit in eight.
  std::array<char, 8> code{};
  std::snprintf(code.data(), code.size(), "\\u%04X", c);
  out += code.data();
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  // Most texts (names, periods, times) need no escape: taken whole.
  auto plain = [](char c) { return c >= 0x20 && c != '"' && c != '\\' && static_cast<unsigned char>(c) < 0x80; };
  if (std::all_of(text.begin(), text.end(), plain)) return out.append(text) + "\"";
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text[0]);
    std::size_t length = utf8_length(text);
    if (length > 1) {
      out += text.substr(0, length);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\b') {
      out += "\\b";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c < 0x20 || length == 0) {
      append_escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    // A byte that is not UTF-8 has length 0 but is still stepped over, so the loop ends. Just that
    // one byte goes, so a quote after a cut-off sequence is still seen and escaped.
    text.remove_prefix(length > 1 ? length : 1);
  }
  return out + "\"";
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
  start_value();
  text_ += json_string(name);
  text_ += ": ";
  // Tells the next start_value() to stay on this line, so the value gets no comma or line break
  // before it.
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  start_value();
  text_ += json_string(text);
}

void JsonWriter::integer(std::int64_t value) {
  start_value();
  // The longest value, the lowest 64-bit integer, takes 20 characters with its sign.
  std::array<char, 24> digits{};
  auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  text_.append(digits.begin(), end);
}

void JsonWriter::number(std::string_view text) {
  start_value();
  text_ += text;
}

void JsonWriter::boolean(bool value) {
  start_value();
  text_ += value ? "true" : "false";
}

void JsonWriter::null() {
  start_value();
  text_ += "null";
}

void JsonWriter::open(char bracket) {
  start_value();
  text_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  bool was_empty = empty_.back();
  // Popped before the line break, so the bracket is indented like the line that opened it. An
  // empty container closes on the same line, as {}.
  empty_.pop_back();
  if (!was_empty) new_line();
  text_ += bracket;
}

void JsonWriter::finish() {
  text_ += '\n';
  write_(text_);
  text_.clear();
}

void JsonWriter::start_value() {
  constexpr std::size_t piece = 1 << 16;
  if (text_.size() >= piece) {
    write_(text_);
    text_.clear();
  }
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;  // the document itself
  // The comma goes before each entry but the first, so none is left before the closing bracket.
  if (!empty_.back()) text_ += ',';
  empty_.back() = false;
  new_line();
}

void JsonWriter::new_line() {
  text_ += '\n';
  text_.append(2 * empty_.size(), ' ');
}

}  // namespace palbrex::report
