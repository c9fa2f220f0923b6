#include "textio/free_read.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "textio/number_text.hpp"
#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

// Character classes of free-format input, looked up once per character.
enum : unsigned char { blank = 1, separator = 2, digit = 4 };

constexpr auto character_classes = [] {
  std::array<unsigned char, 256> classes{};
  classes[' '] = classes['\t'] = blank | separator;
  classes[','] = classes['/'] = separator;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = digit;
  return classes;
}();

bool is_blank(char c) { return (character_classes[static_cast<unsigned char>(c)] & blank) != 0; }
bool ends_value(char c) { return (character_classes[static_cast<unsigned char>(c)] & separator) != 0; }
bool is_digit(char c) { return (character_classes[static_cast<unsigned char>(c)] & digit) != 0; }

std::string shown_character(char c) {
  auto byte = static_cast<unsigned char>(c);
  char text[16];
  if (byte >= 0x20 && byte < 0x7f) {
    std::snprintf(text, sizeof text, "'%c'", c);
  } else {
    std::snprintf(text, sizeof text, "byte 0x%02X", byte);
  }
  return text;
}

}  // namespace

FreeReader::FreeReader(Unit& unit, AtEnd at_end) : unit_(unit), at_end_(at_end) {}

FreeReader::FreeReader(Unit& unit, AtEnd at_end, std::string_view line, bool after_values)
    : unit_(unit),
      at_end_(at_end),
      line_(line),
      have_line_(true),
      took_a_line_(true),
      after_(after_values ? After::value : After::start) {}

bool FreeReader::next_line() {
  if (!unit_.read_line(line_)) return false;
  pos_ = 0;
  have_line_ = true;
  took_a_line_ = true;
  return true;
}

bool FreeReader::skip_blanks() {
  for (;;) {
    if (!have_line_ && !next_line()) return false;
    const char* chars = line_.data();
    const std::size_t size = line_.size();
    std::size_t at = pos_;
    while (at < size && is_blank(chars[at])) ++at;
    pos_ = at;
    if (at < size) return true;
    have_line_ = false;  // the line end separates like a blank
  }
}

bool FreeReader::skip_to_value() {
  // A pending repeat and the end of the file are for the general rules.
  return !ended_ && repeat_left_ == 0 && skip_blanks();
}

FreeReader::Token FreeReader::next_token() {
  if (ended_) return {};
  if (repeat_left_ > 0) {
    --repeat_left_;
    return repeated_;
  }
  for (;;) {
    if (!skip_blanks()) {
      ended_ = true;
      hit_end_of_file_ = true;
      if (at_end_ == AtEnd::error) unit_.fail_end_of_file();
      return {};
    }
    char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      bool separator = after_ == After::value;
      after_ = After::comma;
      if (separator) continue;
      return {TokenKind::null, {}, false, pos_};
    }
    if (c == '/') {
      ended_ = true;
      return {};
    }
    after_ = After::value;
    return read_value();
  }
}

FreeReader::Token FreeReader::read_value() {
  const std::size_t start = pos_;
  const std::size_t size = line_.size();
  const char* text = line_.data();
  std::size_t at = start;
  while (at < size && is_digit(text[at])) ++at;
  long repeat = 1;
  if (at > start && at < size && text[at] == '*') {
    // A repeat count: decimal digits directly followed by '*'.
    std::int32_t count = 0;
    NumberScan scan = parse_integer(line_.substr(start, at - start), count);
    if (scan.fault != NumberFault::none || count == 0) {
      Token counted{TokenKind::value, line_.substr(start, at - start + 1), false, start + 1};
      fail_at(counted, 0, exit_bad_value, "malformed repeat count");
    }
    repeat = count;
    pos_ = at + 1;
    if (pos_ == size || ends_value(text[pos_])) {
      repeated_ = {TokenKind::null, {}, false, start + 1};
      repeat_left_ = repeat - 1;
      return repeated_;
    }
    at = pos_;
  }
  Token token;
  if (text[pos_] == '\'' || text[pos_] == '"') {
    token = read_quoted(pos_ + 1);
  } else {
    std::size_t begin = pos_;
    while (at < size && !ends_value(text[at])) ++at;
    pos_ = at;
    token = {TokenKind::value, std::string_view(text + begin, at - begin), false, begin + 1};
  }
  if (repeat > 1) {
    repeated_ = token;
    repeat_left_ = repeat - 1;
  }
  return token;
}

FreeReader::Token FreeReader::read_quoted(std::size_t column) {
  char quote = line_[pos_++];
  quoted_.clear();
  for (;;) {
    if (pos_ == line_.size()) {
      // The text goes on at the start of the next line; the line end adds nothing.
      if (!next_line()) {
        ended_ = true;
        hit_end_of_file_ = true;
        if (at_end_ == AtEnd::error) unit_.fail_end_of_file("inside a quoted text");
        return {};
      }
      continue;
    }
    char c = line_[pos_++];
    if (c == quote) {
      if (pos_ < line_.size() && line_[pos_] == quote) {
        quoted_ += quote;
        ++pos_;
        continue;
      }
      return {TokenKind::value, quoted_, true, column};
    }
    quoted_ += c;
  }
}

void FreeReader::fail_at(const Token& token, std::size_t offset, int status, std::string_view condition) {
  RunEnd end(status, unit_.describe(condition));
  end.add_location("at line " + std::to_string(unit_.line_number()) + ", column " +
                   std::to_string(token.column + offset) + ", in the value \"" + printable(token.text) + "\"");
  throw end;
}

void FreeReader::check_number(const Token& token) {
  if (token.quoted) fail_at(token, 0, exit_conversion, "quoted text read for a numeric item");
}

template <class Value, class Scan, class Parse>
void FreeReader::read_number(Value& value, Scan scan, Parse parse) {
  if (skip_to_value()) {
    const char* begin = line_.data() + pos_;
    const char* end = line_.data() + line_.size();
    // The item keeps its value unless the scan is taken: "2*" is no number.
    Value scanned{};
    const char* stop = scan(begin, end, scanned);
    if (stop != nullptr && (stop == end || ends_value(*stop))) {
      value = scanned;
      pos_ = static_cast<std::size_t>(stop - line_.data());
      after_ = After::value;
      return;
    }
  }
  Token token = next_token();
  if (token.kind != TokenKind::value) return;
  check_number(token);
  parse(token, value);
}

void FreeReader::check_scan(const Token& token, NumberScan scan, std::string_view kind, std::string_view range) {
  switch (scan.fault) {
    case NumberFault::none:
      return;
    case NumberFault::bad_character:
      fail_at(token, scan.at, exit_conversion,
              "invalid character " + shown_character(token.text[scan.at]) + " in " + std::string(kind));
    case NumberFault::no_digits:
      fail_at(token, scan.at, exit_conversion, std::string(kind) + " without digits");
    case NumberFault::out_of_range:
      fail_at(token, 0, exit_bad_value, std::string(range));
  }
}

FreeReader& FreeReader::operator>>(std::int32_t& value) {
  read_number(value, scan_plain_integer, [this](const Token& token, std::int32_t& target) {
    check_scan(token, parse_integer(token.text, target), "an integer", "integer value out of the 32-bit range");
  });
  return *this;
}

FreeReader& FreeReader::operator>>(float& value) {
  read_number(value, scan_plain_real, [this](const Token& token, float& target) {
    check_scan(token, parse_real(token.text, target, spare_), "a real", "real value out of the single-precision range");
  });
  return *this;
}

FreeReader& FreeReader::operator>>(std::span<char> text) {
  Token token = next_token();
  if (token.kind != TokenKind::value) return *this;
  std::size_t shown = std::min(text.size(), token.text.size());
  std::memcpy(text.data(), token.text.data(), shown);
  std::memset(text.data() + shown, ' ', text.size() - shown);
  return *this;
}

bool FreeReader::finish() {
  if (!took_a_line_ && !ended_ && !next_line()) {
    hit_end_of_file_ = true;
    if (at_end_ == AtEnd::error) unit_.fail_end_of_file();
  }
  ended_ = true;
  return !hit_end_of_file_;
}

}  // namespace palbrex::textio
