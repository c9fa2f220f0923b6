/*
 * Reads the items of a free-format input statement from lines seen through a moving window. A
 * number is first scanned straight from the window; if that does not work out,
 * read_number_otherwise sorts out window ends, faults and, through next_token, null values, repeat
 * counts and quoted text. Text items go to next_token directly. A token's text may point into
 * line_ and then holds only until the window moves; text that must last longer is in kept_. Once
 * ended_ is set by "/", the end of the file or finish, the items still to come keep their values.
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

// Blanks and tabs carry both bits: they end a value and may be skipped. A comma or "/" ends a
// value but must not be skipped, since next_token gives it a meaning. Every other byte is 0 and
// belongs to a value.
constexpr auto character_classes = [] {
  std::array<unsigned char, 256> classes{};
  classes[' '] = classes['\t'] = blank | separator;
  classes[','] = classes['/'] = separator;
  return classes;
}();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
bool is_blank(char c) { return (character_classes[static_cast<unsigned char>(c)] & blank) != 0; }
bool ends_value(char c) { return (character_classes[static_cast<unsigned char>(c)] & separator) != 0; }
// The same as a type of its own, so that the number scans inline it. Only
// the common case uses it, so that its scans are inlined there alone.
constexpr auto value_ends = [](char c) { return ends_value(c); };
bool is_quote(char c) { return c == '\'' || c == '"'; }

// A value a diagnostic shows is cut to this many characters, then "…".
constexpr std::size_t shown_characters = 32;

}  // namespace

FreeReader::FreeReader(Unit& unit, AtEnd at_end) : unit_(unit), at_end_(at_end) {}

// Starts on a line that was already read. With after_values, a first comma closes the value before
// it; without, it stands for a null value. As a line counts as taken, finish reads no other.
FreeReader::FreeReader(Unit& unit, AtEnd at_end, std::string_view line, bool after_values)
    : unit_(unit),
      at_end_(at_end),
      line_(line),
      have_line_(true),
      took_a_line_(true),
      after_(after_values ? After::value : After::start) {}

// after_ is left alone, so a comma that opens the new line still belongs to a value that ended the
// line before: "5" and then ",7" give 5 and 7, with no null value between them.
bool FreeReader::next_line() {
  if (!unit_.read_line(line_)) return false;
  window_start_ = 0;
  pos_ = 0;
  have_line_ = true;
  took_a_line_ = true;
  return true;
}

// Drops the first `from` characters of the window and lets more of the line in. `from` must not
// exceed pos_, which would wrap below zero. The sum window_start_ + pos_ stays the same, so
// columns worked out before and after a move agree.
void FreeReader::move_window(std::size_t from) {
  line_ = unit_.next_window(from);
  window_start_ += from;
  pos_ -= from;
}

// A result equal to line_.size() means no separator was found in the window; unless the line ends
// there, the value may go on.
std::size_t FreeReader::value_end(std::size_t from) const {
  while (from < line_.size() && !ends_value(line_[from])) ++from;
  return from;
}

// When it returns false, pos_ is at the window's end, which skip_blanks_past_window needs to drop
// the whole window.
inline bool FreeReader::skip_blanks_in_line() {
  const char* chars = line_.data();
  const std::size_t size = line_.size();
  std::size_t at = pos_;
  while (at < size && is_blank(chars[at])) ++at;
  pos_ = at;
  return at < size;
}

inline bool FreeReader::skip_blanks() {
  if (have_line_ && skip_blanks_in_line()) [[likely]] return true;
  return skip_blanks_past_window();
}

// Goes on through windows and whole blank lines until something other than a blank stands at pos_.
// False means the end of the file.
bool FreeReader::skip_blanks_past_window() {
  for (;;) {
    if (have_line_ && unit_.line_goes_on()) {
      move_window(line_.size());
    } else {
      have_line_ = false;  // the line end separates like a blank
      if (!next_line()) return false;
    }
    if (skip_blanks_in_line()) return true;
  }
}

// With AtEnd::error the unit reports the condition. Otherwise the flags make the remaining items
// keep their values and finish return false.
void FreeReader::end_of_file(Message condition) {
  ended_ = true;
  hit_end_of_file_ = true;
  if (at_end_ == AtEnd::error) unit_.fail_end_of_file(condition);
}

FreeReader::Token FreeReader::next_token() {
  // Tested before the repeats: when the file ends inside a repeated quoted text, repeat_left_ is
  // already set but there is no value to repeat.
  if (ended_) return {};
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
      // A comma right after a value only separates; after another comma or at the start it is a
      // null value. In "5,,7" the first comma is passed over, the second gives a null and 7 goes
      // to the third item.
      bool separator = after_ == After::value;
      after_ = After::comma;
      if (separator) continue;
      return {TokenKind::null, {}, false, false, window_start_ + pos_};
    }
    if (c == '/') {
      // pos_ stays on the "/", and ended_ keeps later calls from looking at the line again.
      ended_ = true;
      return {};
    }
    after_ = After::value;
    return read_value();
  }
}

std::size_t FreeReader::digits_end() const {
  std::size_t at = pos_;
  while (at < line_.size() && is_digit(line_[at])) ++at;
  return at;
}

// Used when a value is longer than a window, so that the next item starts at the separator and not
// in the middle of this value.
void FreeReader::skip_rest_of_value() {
  for (;;) {
    pos_ = value_end(pos_);
    if (pos_ < line_.size() || !unit_.line_goes_on()) return;
    move_window(pos_);
  }
}

// Looks only far enough to tell a repeat count or a quote from the rest. Any other value is
// returned as unread with pos_ still at its start, for the item to scan by its own type.
FreeReader::Token FreeReader::read_value() {
  const std::size_t column = window_start_ + pos_ + 1;
  std::size_t digits = digits_end();
  // Digits up to the window's end may be a number or a repeat count cut in two. Moving the window
  // to the value's start gives it a full window; if the digits fill that as well, long_digits
  // takes over.
  if (digits == line_.size() && unit_.line_goes_on()) {
    move_window(pos_);
    digits = digits_end();
    if (digits == line_.size() && unit_.line_goes_on()) return long_digits(column);
  }
  if (digits == pos_ || digits == line_.size() || line_[digits] != '*') {
    return is_quote(line_[pos_]) ? read_quoted(column) : Token{TokenKind::unread, {}, false, false, column};
  }
  // A repeat count: decimal digits directly followed by '*'.
  std::int32_t count = 0;
  // A count of zero or one too large for the integer is refused, and the message shows the digits
  // with their "*".
  NumberScan scan = scan_integer(line_.data() + pos_, line_.data() + digits, ends_nowhere, count, Signs::refused);
  if (scan.fault != NumberFault::none || count == 0) {
    fail_at({TokenKind::value, line_.substr(pos_, digits + 1 - pos_), false, false, column}, 0, Message::repeat_count);
  }
  // The token returned now is the first of the repeats: "3*7" leaves 2 for the calls that follow.
  repeat_left_ = count - 1;
  pos_ = digits + 1;
  if (pos_ == line_.size() && unit_.line_goes_on()) move_window(pos_);
  // Nothing after the "*" means that many null values: "3*," leaves three items as they were.
  if (pos_ == line_.size() || ends_value(line_[pos_])) {
    repeated_ = {TokenKind::null, {}, false, false, column};
    return repeated_;
  }
  // The value is kept apart from the line, which the items after the first
  // may no longer hold.
  repeated_ = is_quote(line_[pos_]) ? read_quoted(window_start_ + pos_ + 1) : unquoted_value();
  // If the text is in kept_ already, as quoted or overlong values are, assigning it again is not
  // needed.
  if (repeated_.kind == TokenKind::value && repeated_.text.data() != kept_.data()) {
    kept_.assign(repeated_.text);
    repeated_.text = kept_;
  }
  return repeated_;
}

// Handles digits that fill a whole window. The first longest_text of them are kept for a text item
// or a message, the rest are passed over. The token is marked cut, which a number item reports as
// out of range.
FreeReader::Token FreeReader::long_digits(std::size_t column) {
  kept_.assign(line_.substr(pos_, longest_text));
  Token token{TokenKind::value, kept_, false, true, column};
  do {
    pos_ = line_.size();
    move_window(pos_);
    pos_ = digits_end();
  } while (pos_ == line_.size() && unit_.line_goes_on());
  // Only now is it known that the digits were a repeat count, and one this long is refused.
  if (pos_ < line_.size() && line_[pos_] == '*') fail_at(token, 0, Message::repeat_count);
  skip_rest_of_value();
  return token;
}

FreeReader::Token FreeReader::unquoted_value() {
  const std::size_t column = window_start_ + pos_ + 1;
  std::size_t stop = value_end(pos_);
  // The value may go on past this window, so it is tried once more from the start of a new one. If
  // it ends there, the token can point into the line without a copy.
  if (stop == line_.size() && unit_.line_goes_on()) {
    move_window(pos_);
    stop = value_end(pos_);
  }
  if (stop < line_.size() || !unit_.line_goes_on()) {
    Token token{TokenKind::value, line_.substr(pos_, stop - pos_), false, false, column};
    pos_ = stop;
    return token;
  }
  // Longer than a window: its first characters are kept, the rest skipped.
  kept_.assign(line_.substr(pos_, longest_text));
  skip_rest_of_value();
  return {TokenKind::value, kept_, false, true, column};
}

// pos_ must be on the opening quote. The text is gathered in kept_ across windows and lines:
// 'it''s' adds "it", then one quote for the doubled pair, then "s".
FreeReader::Token FreeReader::read_quoted(std::size_t column) {
  char quote = line_[pos_++];
  kept_.clear();
  bool cut = false;
  for (;;) {
    if (pos_ == line_.size()) {
      if (unit_.line_goes_on()) {
        move_window(pos_);
        continue;
      }
      // The text goes on at the start of the next line; the line end adds nothing.
      if (!next_line()) {
        end_of_file(Message::end_of_file_inside_quote);
        return {};
      }
      continue;
    }
    // The characters up to the next quote, of which only longest_text are kept.
    std::size_t close = line_.find(quote, pos_);
    std::size_t stop = close == std::string_view::npos ? line_.size() : close;
    // Characters beyond longest_text are still scanned, to find the closing quote, but are dropped
    // and noted in `cut`.
    std::size_t room = longest_text - kept_.size();
    cut = cut || stop - pos_ > room;
    kept_.append(line_.substr(pos_, std::min(room, stop - pos_)));
    pos_ = stop;
    if (close == std::string_view::npos) continue;
    ++pos_;
    // The second half of a doubled quote may be in the next window. At the end of the line there
    // is no second half, and the text is closed.
    if (pos_ == line_.size() && unit_.line_goes_on()) move_window(pos_);
    if (pos_ < line_.size() && line_[pos_] == quote) {
      // A doubled quote stands for one.
      if (kept_.size() < longest_text) {
        kept_ += quote;
      } else {
        cut = true;
      }
      ++pos_;
      continue;
    }
    return {TokenKind::value, kept_, true, cut, column};
  }
}

// Gives a diagnostic the text at pos_ without consuming it. One character more than
// shown_characters is taken, so that fail_at can see that the value is longer and add its "…".
FreeReader::Token FreeReader::shown_value() {
  const std::size_t column = window_start_ + pos_ + 1;
  if (line_.size() - pos_ <= shown_characters && unit_.line_goes_on()) move_window(pos_);
  auto begin = line_.begin() + static_cast<std::ptrdiff_t>(pos_);
  auto end = begin + static_cast<std::ptrdiff_t>(std::min(line_.size() - pos_, shown_characters + 1));
  return {TokenKind::value, std::string_view(begin, std::find_if(begin, end, ends_value)), false, false, column};
}

// `offset` counts from the start of the token: a fault at offset 2 of a value in column 5 is
// reported at column 7.
void FreeReader::fail_at(const Token& token, std::size_t offset, Message condition,
                         std::initializer_list<std::string_view> values) const {
  std::string shown = printable(token.text.substr(0, shown_characters));
  if (token.cut || token.text.size() > shown_characters) shown += "\u2026";
  std::string position =
      compose(Message::at_value, {std::to_string(unit_.line_number()), std::to_string(token.column + offset), shown});
  unit_.fail(condition, values, position);
}

// The cases have no break and rely on fail_at not returning.
void FreeReader::fail_scan(const Token& shown, ScanFault fault, const NumberKind& kind) const {
  switch (fault.fault) {
    case NumberFault::bad_character:
      fail_at(shown, fault.offset, Message::bad_character, {quoted_character(fault.character), kind.name});
    case NumberFault::no_digits:
      fail_at(shown, fault.offset, Message::no_digits, {kind.name});
    default:
      fail_at(shown, 0, kind.out_of_range);
  }
}

// Only a bad character is sure to stand at scan.stop. Other faults may stop at the end of the
// window, where there is nothing to read.
FreeReader::ScanFault FreeReader::fault_of(NumberScan scan, const char* begin) {
  return {scan.fault, static_cast<std::size_t>(scan.stop - begin),
          scan.fault == NumberFault::bad_character ? *scan.stop : '\0'};
}

template <class Value, class Scan, class Ends>
inline bool FreeReader::take_number(Value& value, Scan scan, Ends ends, NumberScan& found) {
  const char* end = line_.data() + line_.size();
  // The item keeps its value unless the scan is taken: "2*" is no number.
  Value scanned{};
  found = scan(line_.data() + pos_, end, ends, scanned);
  // A number that reaches the window's end is not taken while the line goes on: "12" here may be
  // the start of "1234". On false, pos_ and after_ are unchanged, so the caller can try another
  // way.
  if (found.fault != NumberFault::none || (found.stop == end && unit_.line_goes_on())) return false;
  value = scanned;
  pos_ = static_cast<std::size_t>(found.stop - line_.data());
  after_ = After::value;
  return true;
}

// Needs pos_ on a character that is not blank. Returns true when the number is taken and false
// when the tokens must decide; a faulty number is reported here. The window is moved at most once,
// since a value that already starts it is settled without another turn.
template <class Value, class Scan>
bool FreeReader::scan_in_place(Value& value, Scan scan, const NumberKind& kind) {
  for (;;) {
    NumberScan found;
    if (take_number(
            value, scan, [](char c) { return ends_value(c); }, found))
      return true;
    const char* begin = line_.data() + pos_;
    // Null values, the end of the statement, quoted texts and repeat counts
    // are for the tokens.
    if (*begin == ',' || *begin == '/' || is_quote(*begin)) return false;
    if (found.fault == NumberFault::bad_character) {
      // "3*7" stops at the "*" after digits alone, so it is a repeat count. "-3*7" is not one, and
      // its "*" is reported as a bad character.
      if (*found.stop == '*' && found.stop > begin && std::all_of(begin, found.stop, is_digit)) return false;
    } else if (unit_.line_goes_on() && value_end(pos_) == line_.size()) {
      // All of the window from the value on may be a number, which may go
      // on in the next window. Digits alone may yet be a repeat count.
      if (pos_ == 0 && digits_end() == line_.size()) return false;
      // The value fills a whole window and is not all digits, so it is refused as too long for a
      // number.
      if (pos_ == 0) fail_at(shown_value(), 0, kind.out_of_range);
      move_window(pos_);
      continue;
    }
    // Worked out before shown_value is called, as that may move the window that found.stop points
    // into.
    ScanFault fault = fault_of(found, begin);
    fail_scan(shown_value(), fault, kind);
  }
}

template <class Value, class Scan>
void FreeReader::read_number(Value& value, Scan scan, const NumberKind& kind) {
  // Most often a number stands here, ended inside the window.
  NumberScan found;
  if (!ended_ && repeat_left_ == 0 && skip_blanks() && take_number(value, scan, value_ends, found)) [[likely]] {
    return;
  }
  read_number_otherwise(value, scan, kind);
}

// For "5, 7" the second item finds the comma first, so scan_in_place declines. next_token then
// passes the comma and returns 7 as unread, and the second scan_in_place takes it.
template <class Value, class Scan>
void FreeReader::read_number_otherwise(Value& value, Scan scan, const NumberKind& kind) {
  if (!ended_ && repeat_left_ == 0 && skip_blanks() && scan_in_place(value, scan, kind)) return;
  Token token = next_token();
  if (token.kind == TokenKind::unread && scan_in_place(value, scan, kind)) return;
  // A null value or an ended statement leaves the item as it was.
  if (token.kind != TokenKind::value) return;
  if (token.quoted) fail_at(token, 0, Message::quoted_for_number);
  // A repeated value, read whole before its first item.
  Value scanned{};
  const char* text = token.text.data();
  NumberScan found = scan(
      text, text + token.text.size(), [](char c) { return ends_nowhere(c); }, scanned);
  // Longer than a window, it is no number, whatever its first characters.
  if (found.fault == NumberFault::bad_character || (found.fault != NumberFault::none && !token.cut)) {
    fail_scan(token, fault_of(found, text), kind);
  }
  if (token.cut) fail_at(token, 0, kind.out_of_range);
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
  // No more than longest_text characters of a value may be kept, so a longer item could not be
  // filled reliably.
  if (text.size() > longest_text) {
    unit_.fail(Message::text_item_too_long, {std::to_string(text.size()), std::to_string(longest_text)});
  }
  Token token = next_token();
  if (token.kind == TokenKind::unread) token = unquoted_value();
  if (token.kind != TokenKind::value) return *this;
  // A longer value loses its end and a shorter one is padded: for an item of 4, "abcdef" gives
  // "abcd" and "ab" gives "ab" and two blanks.
  std::size_t shown = std::min(text.size(), token.text.size());
  std::memcpy(text.data(), token.text.data(), shown);
  std::memset(text.data() + shown, ' ', text.size() - shown);
  return *this;
}

bool FreeReader::finish() {
  // A statement that has read no line, such as one without items, still takes one here. Items read
  // after finish keep their values, because ended_ is set.
  if (!took_a_line_ && !ended_ && !next_line()) end_of_file(Message::end_of_file);
  ended_ = true;
  return !hit_end_of_file_;
}

}  // namespace palbrex::textio
