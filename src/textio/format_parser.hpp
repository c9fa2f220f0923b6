#pragma once

#include <cstddef>
#include <string_view>

#include "textio/format.hpp"
#include "textio/number_scan.hpp"
#include "textio/output_edits.hpp"

namespace palbrex::textio {

// Reads a format's text into its descriptors, one item at a time; the first
// fault found stops it.
class FormatParser {
 public:
  constexpr explicit FormatParser(std::string_view text) : text_(text) { format_.text_ = text; }

  constexpr Format::Parsed parse() {
    skip_blanks();
    if (expect('(') && list(true) && expect(')')) {
      skip_blanks();
      if (at_ < text_.size()) malformed("text after the closing parenthesis");
    }
    if (error_.why.empty()) fold_skips();
    return {format_, error_};
  }

 private:
  // Items up to the closing parenthesis of the current group, separated by
  // commas; a "/" needs none on either side.
  constexpr bool list(bool top_level) {
    skip_blanks();
    bool item_due = false;  // after a comma, an item must follow
    while (at_ < text_.size() && (text_[at_] != ')' || item_due)) {
      bool slash = text_[at_] == '/';
      if (!item(top_level)) return false;
      skip_blanks();
      item_due = peek() == ',';
      if (item_due) {
        ++at_;
        skip_blanks();
      } else if (!slash && peek() != '/' && peek() != ')') {
        return malformed("expected ',' or ')'");
      }
    }
    return true;
  }

  constexpr bool item(bool top_level) {
    char c = peek();
    if (c == '/') {
      ++at_;
      return add({.kind = Descriptor::Kind::new_line});
    }
    if (c == '\'' || c == '"') return quoted(c);
    int count = 1;
    if (is_digit(c) && !number(max_repeat, count)) return false;
    if (peek() == '(') return group(count, top_level);
    return edit(count);
  }

  constexpr bool group(int count, bool top_level) {
    ++at_;
    std::size_t start = format_.count_;
    if (!list(false) || !expect(')')) return false;
    std::size_t size = format_.count_ - start;
    for (int k = 1; k < count; ++k) {
      for (std::size_t i = 0; i < size; ++i) {
        if (!add(format_.descriptors_[start + i])) return false;
      }
    }
    if (top_level) format_.reuse_from_ = start;
    return true;
  }

  // An edit descriptor after its repeat count: nX, Iw, Fw.d, Aw or A.
  constexpr bool edit(int count) {
    char c = upper(peek());
    ++at_;
    Descriptor d{};
    if (c == 'X') {
      // nX: the number is the width of the skip, not a repeat count.
      d.width = count;
      return add(d);
    }
    if (c == 'I' || c == 'F') {
      d.kind = c == 'I' ? Descriptor::Kind::integer : Descriptor::Kind::real;
      if (!number(max_number_width, d.width)) return false;
      if (c == 'F' && !(expect('.') && number(max_number_width, d.decimals, true))) return false;
      if (d.decimals >= d.width) return malformed("no room for the decimals");
    } else if (c == 'A') {
      d.kind = Descriptor::Kind::text;
      if (is_digit(peek()) && !number(max_text_width, d.width)) return false;
    } else {
      --at_;
      return malformed("unknown edit descriptor");
    }
    for (int k = 0; k < count; ++k) {
      if (!add(d)) return false;
    }
    return true;
  }

  constexpr bool quoted(char quote) {
    Descriptor d{.kind = Descriptor::Kind::literal, .literal_at = static_cast<int>(format_.literal_count_)};
    for (++at_;;) {
      if (at_ >= text_.size()) return malformed("unterminated text");
      char c = text_[at_++];
      if (c == quote && peek() != quote) break;
      if (c == quote) ++at_;  // a doubled quote stands for one
      if (format_.literal_count_ == max_literal_chars) return malformed("too much quoted text");
      format_.literal_chars_[format_.literal_count_++] = c;
      ++d.literal_size;
    }
    return add(d);
  }

  constexpr bool number(int limit, int& value, bool zero_allowed = false) {
    const char* begin = text_.data() + at_;
    NumberScan scan = scan_integer(
        begin, text_.data() + text_.size(), [](char c) { return !is_digit(c); }, value, Signs::refused);
    if (scan.fault == NumberFault::no_digits) return malformed("a number is missing");
    if (scan.fault != NumberFault::none || value > limit) return malformed("number too large");
    at_ += static_cast<std::size_t>(scan.stop - begin);
    if (value == 0 && !zero_allowed) return malformed("zero width or count");
    return true;
  }

  constexpr bool add(Descriptor d) {
    if (format_.count_ == max_descriptors) return malformed("too many descriptors");
    if (d.takes_item()) format_.takes_items_ = true;
    format_.descriptors_[format_.count_++] = d;
    return true;
  }

  // Folds every nX into the descriptor after it; skips before the reuse
  // point stay a descriptor of their own, not to be applied again on reuse.
  constexpr void fold_skips() {
    std::size_t kept = 0;
    std::size_t reuse = 0;
    int pending = 0;
    for (std::size_t i = 0; i <= format_.count_; ++i) {
      bool boundary = i == format_.reuse_from_ || i == format_.count_;
      if (boundary && pending > 0) {
        format_.descriptors_[kept++] = {.kind = Descriptor::Kind::skip, .width = pending};
        pending = 0;
      }
      if (i == format_.reuse_from_) reuse = kept;
      if (i == format_.count_) break;
      Descriptor d = format_.descriptors_[i];
      if (d.kind == Descriptor::Kind::skip) {
        pending += d.width;
        continue;
      }
      d.skip_before = pending;
      pending = 0;
      format_.descriptors_[kept++] = d;
    }
    format_.count_ = kept;
    format_.reuse_from_ = reuse;
  }

  [[nodiscard]] constexpr char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  static constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  constexpr bool expect(char c) {
    if (peek() != c) return malformed(c == '(' ? "expected '('" : c == ')' ? "expected ')'" : "expected '.'");
    ++at_;
    return true;
  }

  constexpr void skip_blanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  constexpr bool malformed(std::string_view why) {
    if (error_.why.empty()) error_ = {why, at_};
    return false;
  }

  Format format_;
  std::string_view text_;
  std::size_t at_ = 0;
  FormatError error_;
};

constexpr Format::Parsed Format::parse(std::string_view text) { return FormatParser(text).parse(); }

// Not constexpr: reached while a format is built, it stops the build there.
inline void format_is_malformed() {}

consteval Format::Format(std::string_view text) {
  Parsed parsed = parse(text);
  if (!parsed.error.why.empty()) format_is_malformed();
  *this = parsed.format;
}

}  // namespace palbrex::textio
