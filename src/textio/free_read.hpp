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
class FreeReader {
 public:
  // What the end of the file does to the statement: take the end-of-file
  // branch (finish() returns false), or end the run.
  enum class AtEnd { branch, error };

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
  // A text item of fixed length: the value is stored left-justified, cut or
  // padded with blanks.
  FreeReader& operator>>(std::span<char> text);

  // Ends the statement; a statement that took no line reads and skips one.
  // Returns false when the file ended before every item had a value.
  bool finish();

  // Whether the statement has taken a value (or a null value) yet.
  [[nodiscard]] bool began() const { return after_ != After::start; }
  // Whether the file ended before the items read so far had their values.
  [[nodiscard]] bool met_end_of_file() const { return hit_end_of_file_; }

 private:
  enum class TokenKind { value, null, end };
  struct Token {
    TokenKind kind = TokenKind::end;
    std::string_view text;
    bool quoted = false;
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

  // Moves past blanks and line ends to the next character that is not one;
  // false at the end of the file.
  bool skip_blanks();
  bool next_line();
  // A numeric item: scanned where it stands when no repeat is pending,
  // else through the tokens.
  template <class Value, class Scan>
  void read_number(Value& value, Scan scan, const NumberKind& kind);
  template <class Value, class Scan>
  bool scan_in_place(Value& value, Scan scan, const NumberKind& kind);
  // The next value, null value or end; a quoted text keeps at most `keep`
  // of its characters.
  Token next_token(std::size_t keep);
  Token read_value(std::size_t keep);
  Token read_quoted(std::size_t column, std::size_t keep);
  void end_of_file(Message condition);
  // The value that starts at `begin` in the line, up to its separator.
  [[nodiscard]] Token value_at(const char* begin) const;
  // Ends the run for a fault found by a scan of `token`'s text.
  [[noreturn]] void fail_scan(const Token& token, NumberScan scan, const NumberKind& kind) const;
  [[noreturn]] void fail_at(const Token& token, std::size_t offset, Message condition,
                            std::initializer_list<std::string_view> values = {}) const;

  Unit& unit_;
  AtEnd at_end_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool took_a_line_ = false;
  bool ended_ = false;
  bool hit_end_of_file_ = false;
  After after_ = After::start;

  long repeat_left_ = 0;
  Token repeated_;
  std::string quoted_;  // the kept characters of the last quoted text
  std::string spare_;   // room for rewriting a real's exponent
};

}  // namespace palbrex::textio
