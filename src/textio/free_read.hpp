#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/number_text.hpp"
#include "textio/unit.hpp"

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

  // Moves past blanks and line ends to the next character that is not one;
  // false at the end of the file.
  bool skip_blanks();
  // skip_blanks() for the one-pass number scan; false also when a repeat is
  // pending or the statement has ended.
  bool skip_to_value();
  // Converts a numeric item through `scan` in one pass when its value is a
  // plain number; otherwise through the general rules.
  template <class Value, class Scan, class Parse>
  void read_number(Value& value, Scan scan, Parse parse);
  Token next_token();
  Token read_value();
  Token read_quoted(std::size_t column);
  bool next_line();
  [[noreturn]] void fail_at(const Token& token, std::size_t offset, int status, std::string_view condition);
  void check_number(const Token& token);
  // Ends the run when the conversion of a value found a fault.
  void check_scan(const Token& token, NumberScan scan, std::string_view kind, std::string_view range);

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
  std::string quoted_;  // the value of the last quoted text
  std::string spare_;   // room for rewriting a real's exponent
};

}  // namespace palbrex::textio
