#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palbrex::textio {

// One edit descriptor of a format, repeat counts already spelled out and
// every nX folded into the descriptor after it (an nX is kept as a
// descriptor of its own only where the format starts again after it).
struct Descriptor {
  enum class Kind : std::uint8_t {
    integer,   // Iw
    real,      // Fw.d
    text,      // Aw, or A (width 0: as wide as the item)
    skip,      // nX (width n)
    new_line,  // /
    literal,   // 'text'
  };
  Kind kind = Kind::skip;
  // Columns passed over (nX) just before this descriptor; they become blanks
  // when it writes something, and are ignored before a "/".
  int skip_before = 0;
  int width = 0;
  int decimals = 0;
  std::string_view literal;  // for 'text', held by the Format

  [[nodiscard]] bool takes_item() const { return kind == Kind::integer || kind == Kind::real || kind == Kind::text; }
};

// A format such as (1X,F8.3,1X,I4) or (/,26X,'TITLE',/,2A16), parsed once.
// Holds Iw, Fw.d, Aw, A, nX, /, quoted text (a doubled quote stands for one),
// repeat counts and parenthesised groups with repeat counts.
class Format {
 public:
  // A malformed format is a fault of the program: std::invalid_argument.
  explicit Format(std::string_view text);
  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;

  [[nodiscard]] std::span<const Descriptor> descriptors() const { return descriptors_; }
  // Where the format starts again when items remain at its end: its last
  // top-level parenthesised group, or its beginning.
  [[nodiscard]] std::size_t reuse_from() const { return reuse_from_; }
  [[nodiscard]] bool takes_items() const { return takes_items_; }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  class Parser;
  void fold_skips();

  std::string text_;
  std::vector<std::string> literals_;  // owns the texts of 'text' descriptors
  std::vector<Descriptor> descriptors_;
  std::size_t reuse_from_ = 0;
  bool takes_items_ = false;
};

}  // namespace palbrex::textio
