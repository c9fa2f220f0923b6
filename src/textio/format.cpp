/*
 * Parses a format's text into a flat list of descriptors. The constructor runs Parser, a recursive
 * descent that writes straight into the Format: parse_list handles separators and nesting, and
 * parse_item appends descriptors, repeating them by their count. fold_skips then moves each nX
 * into the descriptor after it where it can and adjusts reuse_from_ to the new positions.
 * Malformed text throws std::invalid_argument with the offset reached.
 */
#include "textio/format.hpp"

#include <cctype>
#include <memory>
#include <stdexcept>

namespace palbrex::textio {

namespace {

constexpr int max_width = 1000;
constexpr int max_repeat = 1000;

Descriptor descriptor_of(Descriptor::Kind kind) {
  Descriptor d{};
  d.kind = kind;
  return d;
}

}  // namespace

class Format::Parser {
 public:
  Parser(Format& format, std::string_view text) : format_(format), text_(text) {}

  void parse() {
    skip_blanks();
    expect('(');
    parse_list(/*top_level=*/true);
    expect(')');
    skip_blanks();
    if (at_ < text_.size()) malformed("text after the closing parenthesis");
  }

 private:
  // Parses items up to the closing parenthesis of the current group.
  // Items are separated by commas; a "/" needs none on either side.
  void parse_list(bool top_level) {
    skip_blanks();
    bool item_due = false;  // after a comma, an item must follow
    // After a comma even a ")" enters the loop, so "(I4,)" reaches parse_item and is refused there
    // as an unknown descriptor.
    while (at_ < text_.size() && (text_[at_] != ')' || item_due)) {
      // Noted before parse_item moves at_ on, so that "/I4" needs no comma.
      bool slash = text_[at_] == '/';
      parse_item(top_level);
      skip_blanks();
      item_due = false;
      if (peek() == ',') {
        ++at_;
        skip_blanks();
        item_due = true;
      } else if (!slash && peek() != '/' && peek() != ')') {
        malformed("expected ',' or ')'");
      }
    }
  }

  void parse_item(bool top_level) {
    // "/" and quoted text are tested before a count is read, so "2/" is refused: after a count
    // only a letter or a group is accepted.
    char c = peek();
    if (c == '/') {
      ++at_;
      add(descriptor_of(Descriptor::Kind::new_line));
      return;
    }
    if (c == '\'' || c == '"') {
      add_literal(read_quoted(c));
      return;
    }
    int count = 1;
    bool counted = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (counted) count = read_number(max_repeat);
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
    if (c == '(') {
      ++at_;
      std::size_t group_start = format_.descriptors_.size();
      parse_list(false);
      expect(')');
      // Copied to a vector of its own, because inserting a vector's own elements into it may
      // reallocate the storage being read. For 3(I4,1X) the parse leaves one copy and the loop
      // adds two.
      std::vector<Descriptor> group(format_.descriptors_.begin() + static_cast<std::ptrdiff_t>(group_start),
                                    format_.descriptors_.end());
      for (int k = 1; k < count; ++k) {
        format_.descriptors_.insert(format_.descriptors_.end(), group.begin(), group.end());
      }
      // A later top-level group overwrites this, so the last one wins; nested groups do not count.
      // It marks the group's first copy, so reuse runs through all its repeats.
      if (top_level) format_.reuse_from_ = group_start;
      return;
    }
    ++at_;
    Descriptor d = descriptor_of(Descriptor::Kind::skip);
    switch (c) {
      case 'X':
        // nX: the number is the width of the skip, not a repeat count.
        d.width = count;
        count = 1;
        break;
      case 'I':
        d.kind = Descriptor::Kind::integer;
        d.width = read_number(max_width);
        break;
      case 'F':
        d.kind = Descriptor::Kind::real;
        d.width = read_number(max_width);
        expect('.');
        d.decimals = read_number(max_width, /*zero_allowed=*/true);
        // The point needs a column too: F5.4 passes and F5.5 does not.
        if (d.decimals >= d.width) malformed("no room for the decimals");
        break;
      case 'A':
        d.kind = Descriptor::Kind::text;
        // Width 0 stands for a plain A. It cannot come from the text, since read_number refuses
        // A0.
        d.width = std::isdigit(static_cast<unsigned char>(peek())) != 0 ? read_number(max_width) : 0;
        break;
      default:
        malformed("unknown edit descriptor");
    }
    for (int k = 0; k < count; ++k) add(d);
  }

  void add(Descriptor d) {
    if (d.takes_item()) format_.takes_items_ = true;
    format_.descriptors_.push_back(d);
  }

  void add_literal(std::string text) {
    // Stored before the view is taken, so that the view refers to the kept string and not to the
    // parameter. Each literal uses at least two characters of the format, its quotes, so the space
    // reserved in the constructor is never outgrown.
    format_.literals_.push_back(std::move(text));
    Descriptor d = descriptor_of(Descriptor::Kind::literal);
    d.literal = format_.literals_.back();
    add(d);
  }

  std::string read_quoted(char quote) {
    ++at_;
    std::string text;
    for (;;) {
      if (at_ >= text_.size()) malformed("unterminated text");
      char c = text_[at_++];
      if (c == quote) {
        // A quote followed at once by another is text: 'it''s' gives it's.
        if (at_ < text_.size() && text_[at_] == quote) {
          text += quote;
          ++at_;
          continue;
        }
        return text;
      }
      text += c;
    }
  }

  int read_number(int limit, bool zero_allowed = false) {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) malformed("a number is missing");
    int value = 0;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) {
      value = value * 10 + (text_[at_++] - '0');
      // Checked after each digit, so with limits of 1000 value stays below 10010 and a long run of
      // digits cannot overflow it.
      if (value > limit) malformed("number too large");
    }
    if (value == 0 && !zero_allowed) malformed("zero width or count");
    return value;
  }

  // The NUL returned at the end matches no separator or descriptor, so callers need no bounds
  // check of their own.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void expect(char c) {
    if (peek() != c) malformed(std::string("expected '") + c + "'");
    ++at_;
  }

  void skip_blanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  [[noreturn]] void malformed(const std::string& why) const {
    throw std::invalid_argument("malformed format " + std::string(text_) + ": " + why + " at offset " +
                                std::to_string(at_));
  }

  Format& format_;
  std::string_view text_;
  std::size_t at_ = 0;
};

Format::Format(std::string_view text) : text_(text) {
  // Literals are referred to by string_view: keep their storage from moving.
  literals_.reserve(text.size());
  Parser(*this, text).parse();
  fold_skips();
}

void Format::fold_skips() {
  std::vector<Descriptor> folded;
  std::size_t folded_reuse = 0;
  int pending = 0;
  // The extra turn at the end writes out a trailing nX and catches a reuse point that lies past
  // the last descriptor, as after an empty last group.
  for (std::size_t i = 0; i <= descriptors_.size(); ++i) {
    // Skips before the reuse point must not be applied again on reuse.
    if ((i == reuse_from_ || i == descriptors_.size()) && pending > 0) {
      Descriptor skip = descriptor_of(Descriptor::Kind::skip);
      skip.width = pending;
      folded.push_back(skip);
      pending = 0;
    }
    // Taken after the flush above, so that reuse starts behind the skip. (2X,I4,1X,(F8.3)) becomes
    // I4 with skip_before 2, 1X, F8.3, and the reuse point moves from 3 to 2.
    if (i == reuse_from_) folded_reuse = folded.size();
    if (i == descriptors_.size()) break;
    Descriptor d = descriptors_[i];
    if (d.kind == Descriptor::Kind::skip) {
      pending += d.width;
      continue;
    }
    d.skip_before = pending;
    pending = 0;
    folded.push_back(d);
  }
  descriptors_ = std::move(folded);
  reuse_from_ = folded_reuse;
}

}  // namespace palbrex::textio
