#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/messages.hpp"
#include "textio/number_scan.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// One free-format input statement. It starts at the next line of the file
// and takes values from as many lines as its items need; what is left of its
// last line is skipped. Values are separated by blanks, tabs, a comma or line
// ends; a comma after a comma (or before the first value) is a null value
// that leaves its item as it was; "/" ends the statement; r*c stands for r
// copies of c and r* for r null values; texts may be quoted with ' or ",
// a doubled quote inside standing for one, and may span lines.
//
// A line longer than the unit's window is read window by window, a value
// across a window's edge as if the line were held whole. A number longer
// than a whole window is out of range, unless a character in that window
// cannot belong to a number, and a repeat count longer than a window is
// malformed: no sensible number is that long, and holding it whole would
// take memory without bound.
class FreeReader {
 public:
  // What the end of the file does to the statement: take the end-of-file
  // branch (finish() returns false), or end the run.
  enum class AtEnd { branch, error };

  // The longest text item a statement reads. A quoted or repeated text
  // keeps this much of itself, so each item takes its own cut of it.
  static constexpr std::size_t longest_text = 80;

  FreeReader(Unit& unit, AtEnd at_end);
  // A statement already under way: `line` was just read from the unit and
  // reading goes on at its start. `after_values` says that earlier lines of
  // the statement gave values and were used up by them, so a comma that
  // opens `line` separates rather than stands for a null value.
  FreeReader(Unit& unit, AtEnd at_end, std::string_view line, bool after_values);
  FreeReader(const FreeReader&) = delete;
  FreeReader& operator=(const FreeReader&) = delete;

  FreeReader& operator>>(std::int32_t& value);
  FreeReader& operator>>(float& value);
  // A text item of fixed length, at most longest_text: the value is stored
  // left-justified, cut or padded with blanks.
  FreeReader& operator>>(std::span<char> text);

  // Ends the statement; a statement that took no line reads and skips one.
  // Returns false when the file ended before every item had a value.
  bool finish();

  // Whether the statement has taken a value (or a null value) yet.
  [[nodiscard]] bool began() const { return after_ != After::start; }
  // Whether the file ended before the items read so far had their values.
  [[nodiscard]] bool met_end_of_file() const { return hit_end_of_file_; }

 private:
  // unread: a value neither quoted nor repeated, where pos_ stands, left
  // for its item to read.
  enum class TokenKind { value, null, end, unread };
  struct Token {
    TokenKind kind = TokenKind::end;
    std::string_view text;  // the value's characters, or the first ones kept
    bool quoted = false;
    bool cut = false;        // the value goes on past `text`
    std::size_t column = 0;  // 1-based column of the value's first character
  };
  enum class After { start, value, comma };
  // A kind of number, as its diagnostics name it.
  struct NumberKind {
    std::string_view name;  // "an integer"
    Message out_of_range;
  };
  static const NumberKind an_integer;
  static const NumberKind a_real;
  // What a scan found wrong, kept apart from the window it was found in.
  struct ScanFault {
    NumberFault fault;
    std::size_t offset;  // of the offending character in the value
    char character;
  };
  // The fault of a scan of the value that starts at `begin`.
  static ScanFault fault_of(NumberScan scan, const char* begin);

  // Moves past blanks and line ends to the next character that is not one;
  // false at the end of the file. The blanks of the window inline, then the
  // windows and lines after it.
  [[gnu::always_inline]] inline bool skip_blanks();
  // Past the blanks of the line held from pos_; whether a value starts there.
  [[gnu::always_inline]] inline bool skip_blanks_in_line();
  [[gnu::noinline]] bool skip_blanks_past_window();
  bool next_line();
  // Gives up the window's first `from` characters for as many more of the
  // line as a window holds.
  void move_window(std::size_t from);
  // Where the value that goes on at `from` of the window ends in it: at its
  // separator or at the window's end.
  [[nodiscard]] std::size_t value_end(std::size_t from) const;
  // Where the digits from pos_ on end in the window.
  [[nodiscard]] std::size_t digits_end() const;
  // Moves past the rest of the value that goes on where pos_ stands.
  void skip_rest_of_value();
  // A numeric item: scanned where it stands when no repeat is pending,
  // else through the tokens. The common case inline, the rest apart.
  template <class Value, class Scan>
  void read_number(Value& value, Scan scan, const NumberKind& kind);
  template <class Value, class Scan>
  [[gnu::noinline]] void read_number_otherwise(Value& value, Scan scan, const NumberKind& kind);
  template <class Value, class Scan>
  bool scan_in_place(Value& value, Scan scan, const NumberKind& kind);
  // Scans the number where pos_ stands and takes it when it ends inside the
  // window, or where the line ends; `found` says what the scan found.
  // `ends` is of a type of its own for each caller, so that each keeps the
  // scan inlined.
  template <class Value, class Scan, class Ends>
  [[gnu::always_inline]] inline bool take_number(Value& value, Scan scan, Ends ends, NumberScan& found);
  // The next value, null value or end.
  Token next_token();
  Token read_value();
  Token read_quoted(std::size_t column);
  // The value where pos_ stands, whole when it lies in a window, else its
  // first longest_text characters, the rest skipped.
  Token unquoted_value();
  // The same for a value whose first window is all digits: a repeat count
  // that long ends the run.
  Token long_digits(std::size_t column);
  void end_of_file(Message condition);
  // The start of the value where pos_ stands, as a diagnostic shows it.
  Token shown_value();
  // Ends the run for a fault found by a scan of the value `shown`.
  [[noreturn]] void fail_scan(const Token& shown, ScanFault fault, const NumberKind& kind) const;
  [[noreturn]] void fail_at(const Token& token, std::size_t offset, Message condition,
                            std::initializer_list<std::string_view> values = {}) const;

  Unit& unit_;
  AtEnd at_end_;
  std::string_view line_;         // the window of the line held
  std::size_t window_start_ = 0;  // the characters of the line before it
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool took_a_line_ = false;
  bool ended_ = false;
  bool hit_end_of_file_ = false;
  After after_ = After::start;

  long repeat_left_ = 0;
  Token repeated_;  // its text in kept_ while the repeat lasts
  // The characters kept of the last value that is not read where it stands
  // in the window: a quoted text, a repeated value, one longer than a window.
  std::string kept_;
  std::string spare_;  // room for rewriting a real's exponent
};

}  // namespace palbrex::textio
