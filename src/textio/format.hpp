#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "textio/output_edits.hpp"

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
  int literal_at = 0;  // 'text': where the Format holds it
  int literal_size = 0;

  [[nodiscard]] constexpr bool takes_item() const {
    return kind == Kind::integer || kind == Kind::real || kind == Kind::text;
  }
};

// What a format may hold at most. A wider Aw or nX than max_text_width, a
// wider Iw or Fw.d than the editors take, more descriptors or more quoted
// text than these is malformed.
inline constexpr int max_text_width = 1000;
inline constexpr int max_repeat = 1000;
inline constexpr std::size_t max_descriptors = 48;
inline constexpr std::size_t max_literal_chars = 128;

struct FormatError {
  std::string_view why;  // empty when the format is sound
  std::size_t at = 0;    // offset in the format's text
};

// A format such as (1X,F8.3,1X,I4) or (/,26X,'TITLE',/,2A16): Iw, Fw.d, Aw,
// A, nX, /, quoted text (a doubled quote stands for one), repeat counts and
// parenthesised groups with repeat counts. The program's formats are parsed
// when it is built: a malformed one does not compile, and nothing is parsed
// when the program runs.
class Format {
 public:
  struct Parsed;

  consteval Format(std::string_view text);  // NOLINT: formats are written as their text
  // The format of `text`, or why it is malformed; for formats known only
  // when the program runs (the tests of the parser).
  static constexpr Parsed parse(std::string_view text);

  [[nodiscard]] constexpr std::span<const Descriptor> descriptors() const { return {descriptors_.data(), count_}; }
  // Where the format starts again when items remain at its end: its last
  // top-level parenthesised group, or its beginning.
  [[nodiscard]] constexpr std::size_t reuse_from() const { return reuse_from_; }
  [[nodiscard]] constexpr bool takes_items() const { return takes_items_; }
  [[nodiscard]] constexpr std::string_view text() const { return text_; }
  [[nodiscard]] constexpr std::string_view literal(const Descriptor& d) const {
    return {literal_chars_.data() + d.literal_at, static_cast<std::size_t>(d.literal_size)};
  }

 private:
  friend class FormatParser;
  constexpr Format() = default;

  std::array<Descriptor, max_descriptors> descriptors_{};
  std::size_t count_ = 0;
  std::array<char, max_literal_chars> literal_chars_{};
  std::size_t literal_count_ = 0;
  std::size_t reuse_from_ = 0;
  bool takes_items_ = false;
  std::string_view text_;
};

struct Format::Parsed {
  Format format;
  FormatError error;
};

}  // namespace palbrex::textio

// The parser is needed wherever a format is built.
#include "textio/format_parser.hpp"  // IWYU pragma: export
