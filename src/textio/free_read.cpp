#include "textio/free_read.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "textio/number_text.hpp"
#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

bool FreeReader::next_line() {
  if (!unit_.read_line(line_)) return false;
  pos_ = 0;
  have_line_ = true;
  took_a_line_ = true;
  return true;
}

FreeReader::Token FreeReader::next_token() {
  if (ended_) return {};
  if (repeat_left_ > 0) {
    --repeat_left_;
    return repeated_;
  }
  for (;;) {
    if (!have_line_ && !next_line()) {
      ended_ = true;
      hit_end_of_file_ = true;
      if (at_end_ == AtEnd::error) unit_.fail(exit_system, "end of file met by a read");
      return {};
    }
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ == line_.size()) {  // the line end separates like a blank
      have_line_ = false;
      continue;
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
  std::size_t start = pos_;
  // A repeat count: decimal digits directly followed by '*'.
  std::size_t digits_end = start;
  while (digits_end < line_.size() && is_digit(line_[digits_end])) ++digits_end;
  long repeat = 1;
  if (digits_end > start && digits_end < line_.size() && line_[digits_end] == '*') {
    std::int32_t count = 0;
    NumberScan scan = parse_integer(line_.substr(start, digits_end - start), count);
    Token counted{TokenKind::value, line_.substr(start, digits_end - start + 1), false, start + 1};
    if (scan.fault != NumberFault::none || count == 0) {
      fail_at(counted, 0, exit_bad_value, "malformed repeat count");
    }
    repeat = count;
    pos_ = digits_end + 1;
    if (pos_ == line_.size() || ends_value(line_[pos_])) {
      repeated_ = {TokenKind::null, {}, false, start + 1};
      repeat_left_ = repeat - 1;
      return repeated_;
    }
  }
  Token token;
  char c = line_[pos_];
  if (c == '\'' || c == '"') {
    token = read_quoted(pos_ + 1);
  } else {
    std::size_t begin = pos_;
    while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
    token = {TokenKind::value, line_.substr(begin, pos_ - begin), false, begin + 1};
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
        if (at_end_ == AtEnd::error) unit_.fail(exit_system, "end of file met by a read, inside a quoted text");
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
                   std::to_string(token.column + offset) + ", in the value \"" + std::string(token.text) + "\"");
  throw end;
}

void FreeReader::check_number(const Token& token) {
  if (token.quoted) fail_at(token, 0, exit_conversion, "quoted text read for a numeric item");
}

FreeReader& FreeReader::operator>>(std::int32_t& value) {
  Token token = next_token();
  if (token.kind != TokenKind::value) return *this;
  check_number(token);
  NumberScan scan = parse_integer(token.text, value);
  switch (scan.fault) {
    case NumberFault::none:
      break;
    case NumberFault::bad_character:
      fail_at(token, scan.at, exit_conversion,
              "invalid character " + shown_character(token.text[scan.at]) + " in an integer");
    case NumberFault::no_digits:
      fail_at(token, scan.at, exit_conversion, "an integer without digits");
    case NumberFault::out_of_range:
      fail_at(token, 0, exit_bad_value, "integer value out of the 32-bit range");
  }
  return *this;
}

FreeReader& FreeReader::operator>>(float& value) {
  Token token = next_token();
  if (token.kind != TokenKind::value) return *this;
  check_number(token);
  NumberScan scan = parse_real(token.text, value, spare_);
  switch (scan.fault) {
    case NumberFault::none:
      break;
    case NumberFault::bad_character:
      fail_at(token, scan.at, exit_conversion,
              "invalid character " + shown_character(token.text[scan.at]) + " in a real");
    case NumberFault::no_digits:
      fail_at(token, scan.at, exit_conversion, "a real without digits");
    case NumberFault::out_of_range:
      fail_at(token, 0, exit_bad_value, "real value out of the single-precision range");
  }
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
    if (at_end_ == AtEnd::error) unit_.fail(exit_system, "end of file met by a read");
  }
  ended_ = true;
  return !hit_end_of_file_;
}

}  // namespace palbrex::textio
