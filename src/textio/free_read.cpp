/*
 * Turns lines from a unit into values for free-format input. A numeric item is first scanned where
 * it stands in the line; text items, and numbers that scan does not settle, go through next_token,
 * which handles commas, slashes, repeat counts and quotes. Both ways share pos_, after_,
 * repeat_left_ and ended_, so each must leave them as the other expects. finish() comes last,
 * after the items.
 */
#include "textio/free_read.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

namespace {

// Character classes of free-format input, looked up once per character.
enum : unsigned char { blank = 1, separator = 2 };

constexpr auto character_classes = [] {
  std::array<unsigned char, 256> classes{};
  // Blanks carry both bits, so ends_value needs one lookup, while skip_blanks still stops at a
  // comma or slash.
  classes[' '] = classes['\t'] = blank | separator;
  classes[','] = classes['/'] = separator;
  return classes;
}();

// Without the cast, a character above 127 would be a negative index where char is signed.
bool is_blank(char c) { return (character_classes[static_cast<unsigned char>(c)] & blank) != 0; }
bool ends_value(char c) { return (character_classes[static_cast<unsigned char>(c)] & separator) != 0; }
// The same as a type of its own, so that the number scans inline it.
constexpr auto value_ends = [](char c) { return ends_value(c); };
bool is_quote(char c) { return c == '\'' || c == '"'; }

// A quoted text read for a number is shown in the diagnostic up to this.
constexpr std::size_t kept_for_a_number = 64;

}  // namespace

FreeReader::FreeReader(Unit& unit, AtEnd at_end) : unit_(unit), at_end_(at_end) {}

// have_line_ keeps skip_blanks from replacing the given line, and took_a_line_ keeps finish() from
// reading another one.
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

// With ended_ set, later items get an end token and keep their values; hit_end_of_file_ makes
// finish() return false.
void FreeReader::end_of_file(Message condition) {
  ended_ = true;
  hit_end_of_file_ = true;
  if (at_end_ == AtEnd::error) unit_.fail_end_of_file(condition);
}

FreeReader::Token FreeReader::next_token(std::size_t keep) {
  if (ended_) return {};
  // Pending copies come before any input: after 3*7 gives its first 7, repeat_left_ is 2 and the
  // next two items take repeated_ without moving pos_.
  if (repeat_left_ > 0) {
    --repeat_left_;
    return repeated_;
  }
  for (;;) {
    if (!skip_blanks()) {
      end_of_file(Message::end_of_file);
      return {};
    }
    char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      // In "1,,2" the first comma follows a value and only closes it; the second finds after_ at
      // comma and gives a null value.
      bool separator = after_ == After::value;
      after_ = After::comma;
      if (separator) continue;
      return {TokenKind::null, {}, false, pos_};
    }
    if (c == '/') {
      // pos_ stays on the slash, but ended_ stops all further reading; finish() still returns
      // true, as the file did not end.
      ended_ = true;
      return {};
    }
    // Set for null repeats too, so the comma in "2*,5" closes the two nulls and does not add a
    // third.
    after_ = After::value;
    return read_value(keep);
  }
}

// pos_ must stand on a character that is neither a blank nor a separator, as next_token leaves it.
FreeReader::Token FreeReader::read_value(std::size_t keep) {
  const std::size_t start = pos_;
  const char* text = line_.data();
  const char* end = text + line_.size();
  const char* digits_end = std::find_if_not(text + start, end, is_digit);
  long repeat = 1;
  if (digits_end > text + start && digits_end < end && *digits_end == '*') {
    // A repeat count: decimal digits directly followed by '*'.
    std::int32_t count = 0;
    NumberScan scan = scan_integer(text + start, digits_end, ends_nowhere, count, Signs::refused);
    if (scan.fault != NumberFault::none || count == 0) {
      Token counted{TokenKind::value, line_.substr(start, static_cast<std::size_t>(digits_end - text) - start + 1),
                    false, start + 1};
      fail_at(counted, 0, Message::repeat_count);
    }
    repeat = count;
    pos_ = static_cast<std::size_t>(digits_end - text) + 1;
    // Nothing after the '*' means null values: "3*" returns one now and leaves two pending.
    if (pos_ == line_.size() || ends_value(text[pos_])) {
      repeated_ = {TokenKind::null, {}, false, start + 1};
      repeat_left_ = repeat - 1;
      return repeated_;
    }
  }
  Token token = is_quote(text[pos_]) ? read_quoted(pos_ + 1, keep) : value_at(text + pos_);
  // read_quoted has already moved pos_ past the closing quote, and the size of its text, cut or
  // with quotes undoubled, need not match the columns it took.
  if (!token.quoted) pos_ += token.text.size();
  if (repeat > 1) {
    repeated_ = token;
    repeat_left_ = repeat - 1;
  }
  return token;
}

FreeReader::Token FreeReader::value_at(const char* begin) const {
  const char* end = line_.data() + line_.size();
  const char* stop = std::find_if(begin, end, ends_value);
  auto offset = static_cast<std::size_t>(begin - line_.data());
  return {TokenKind::value, std::string_view(begin, static_cast<std::size_t>(stop - begin)), false, offset + 1};
}

// Reading always goes on to the closing quote, however little is kept, so that the next item
// starts in the right place.
FreeReader::Token FreeReader::read_quoted(std::size_t column, std::size_t keep) {
  char quote = line_[pos_++];
  quoted_.clear();
  for (;;) {
    if (pos_ == line_.size()) {
      // The text goes on at the start of the next line; the line end adds nothing.
      if (!next_line()) {
        end_of_file(Message::end_of_file_inside_quote);
        return {};
      }
      continue;
    }
    // The characters up to the next quote, of which only `keep` are kept.
    std::size_t close = line_.find(quote, pos_);
    std::size_t stop = close == std::string_view::npos ? line_.size() : close;
    // The min keeps the unsigned subtraction from wrapping. With keep at 4, 'abcdef' stores abcd
    // and pos_ still moves to the closing quote.
    std::size_t room = keep - std::min(keep, quoted_.size());
    quoted_.append(line_.substr(pos_, std::min(room, stop - pos_)));
    pos_ = stop;
    if (close == std::string_view::npos) continue;
    ++pos_;
    // A quote in the last column closes the text; one that opens the next line is not taken as its
    // double.
    if (pos_ < line_.size() && line_[pos_] == quote) {
      if (quoted_.size() < keep) quoted_ += quote;  // a doubled quote stands for one
      ++pos_;
      continue;
    }
    // The token views quoted_, so it holds only until the next quoted text is read.
    return {TokenKind::value, quoted_, true, column};
  }
}

void FreeReader::fail_at(const Token& token, std::size_t offset, Message condition,
                         std::initializer_list<std::string_view> values) const {
  std::string position = compose(Message::at_value, {std::to_string(unit_.line_number()),
                                                     std::to_string(token.column + offset), printable(token.text)});
  unit_.fail(condition, values, position);
}

// scan.stop must point into the token's text or just past it. For 12x4 at column 5 the offset is
// 2, so the diagnostic names column 7. The cases need no break because fail_at does not return.
void FreeReader::fail_scan(const Token& token, NumberScan scan, const NumberKind& kind) const {
  auto offset = static_cast<std::size_t>(scan.stop - token.text.data());
  switch (scan.fault) {
    case NumberFault::bad_character:
      fail_at(token, offset, Message::bad_character, {quoted_character(*scan.stop), kind.name});
    case NumberFault::no_digits:
      fail_at(token, offset, Message::no_digits, {kind.name});
    default:
      fail_at(token, 0, kind.out_of_range);
  }
}

// Needs a successful skip_blanks first, since *begin is read unchecked. A false return leaves pos_
// and after_ alone, so next_token starts at the same character.
template <class Value, class Scan>
bool FreeReader::scan_in_place(Value& value, Scan scan, const NumberKind& kind) {
  const char* begin = line_.data() + pos_;
  const char* end = line_.data() + line_.size();
  // The item keeps its value unless the scan is taken: "2*" is no number.
  Value scanned{};
  NumberScan found = scan(begin, end, value_ends, scanned);
  if (found.fault == NumberFault::none) [[likely]] {
    value = scanned;
    pos_ = static_cast<std::size_t>(found.stop - line_.data());
    after_ = After::value;
    return true;
  }
  // Null values, the end of the statement, quoted texts and repeat counts
  // are for the tokens.
  if (*begin == ',' || *begin == '/' || is_quote(*begin)) return false;
  // "3*7" stops at the '*' after digits only and is left to the tokens; "-3*7" is reported here as
  // a bad number.
  bool repeat = found.fault == NumberFault::bad_character && *found.stop == '*' && found.stop > begin &&
                std::all_of(begin, found.stop, is_digit);
  if (repeat) return false;
  fail_scan(value_at(begin), found, kind);
}

template <class Value, class Scan>
void FreeReader::read_number(Value& value, Scan scan, const NumberKind& kind) {
  // The order matters: skip_blanks may read a new line, which must not happen after the end or
  // while copies are pending. If it fails, next_token tries again and records the end of the file.
  if (!ended_ && repeat_left_ == 0 && skip_blanks() && scan_in_place(value, scan, kind)) return;
  Token token = next_token(kept_for_a_number);
  if (token.kind != TokenKind::value) return;
  if (token.quoted) fail_at(token, 0, Message::quoted_for_number);
  Value scanned{};
  // The token is already cut at its separator, so the number has to fill it completely.
  NumberScan found = scan(
      token.text.data(), token.text.data() + token.text.size(), [](char c) { return ends_nowhere(c); }, scanned);
  if (found.fault != NumberFault::none) fail_scan(token, found, kind);
  value = scanned;
}

constexpr FreeReader::NumberKind FreeReader::an_integer{"an integer", Message::integer_out_of_range};
constexpr FreeReader::NumberKind FreeReader::a_real{"a real", Message::real_out_of_range};

FreeReader& FreeReader::operator>>(std::int32_t& value) {
  read_number(
      value,
      [](const char* at, const char* end, auto ends, std::int32_t& target) {
        return scan_integer(at, end, ends, target);
      },
      an_integer);
  return *this;
}

FreeReader& FreeReader::operator>>(float& value) {
  read_number(
      value,
      [this](const char* at, const char* end, auto ends, float& target) {
        return scan_real(at, end, ends, target, spare_);
      },
      a_real);
  return *this;
}

FreeReader& FreeReader::operator>>(std::span<char> text) {
  Token token = next_token(text.size());
  if (token.kind != TokenKind::value) return *this;
  // An unquoted token is not limited by keep, so the cut is made here: abcdef read into four
  // characters stores abcd.
  std::size_t shown = std::min(text.size(), token.text.size());
  std::memcpy(text.data(), token.text.data(), shown);
  std::memset(text.data() + shown, ' ', text.size() - shown);
  return *this;
}

bool FreeReader::finish() {
  // A slash or an end of file met earlier sets ended_, so no extra line is read then.
  if (!took_a_line_ && !ended_ && !next_line()) end_of_file(Message::end_of_file);
  ended_ = true;
  return !hit_end_of_file_;
}

}  // namespace palbrex::textio
