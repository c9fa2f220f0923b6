#include "surfdat/unsigned_layout.hpp"

namespace palbrex::surfdat::unsigned_layout {

namespace {

constexpr std::size_t word_count = station_line_width / 8;
static_assert(station_line_width % 8 == 0, "the line is whole words");

constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t high_bits = ones * 0x80;

// Bytes 8w to 8w + 7 of a table as one word, the first column lowest.
constexpr std::uint64_t word_of(const std::array<std::uint8_t, station_line_width>& bytes, std::size_t w) {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < 8; ++k) word |= std::uint64_t{bytes[8 * w + k]} << (8 * k);
  return word;
}

struct WordTable {
  std::uint64_t lead;
  std::uint64_t blank_lead;  // the bits that make a blank a "0" where `lead` is
  std::uint64_t low;
  std::uint64_t above_span;  // 0x7F less the span: carries into the high bit past it
};

constexpr std::array<WordTable, word_count> word_tables = [] {
  std::array<WordTable, word_count> tables{};
  for (std::size_t w = 0; w < word_count; ++w) {
    const std::uint64_t lead = word_of(column_bytes.lead, w);
    tables[w] = {lead, lead & (ones * ('0' ^ ' ')), word_of(column_bytes.low, w),
                 ones * 0x7F - word_of(column_bytes.span, w)};
  }
  return tables;
}();

// The first column in the lowest byte, whatever the machine's byte order.
std::uint64_t load_word(const char* bytes) {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < 8; ++k) word |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
  return word;
}

// The high bit of each byte of x that is 0; no carry crosses a byte.
std::uint64_t zero_bytes(std::uint64_t x) { return ~(((x & ~high_bits) + ~high_bits) | x) & high_bits; }

}  // namespace

bool by_words(const char* line) {
  std::uint64_t bad = 0;
  std::uint64_t blanks_of_word_before = 0;
  for (std::size_t w = 0; w < word_count; ++w) {
    const WordTable& t = word_tables[w];
    const std::uint64_t v = load_word(line + 8 * w);
    const std::uint64_t blanks = zero_bytes(v ^ (ones * ' '));
    const std::uint64_t blanks_before = (blanks << 8) | (blanks_of_word_before >> 56);
    blanks_of_word_before = blanks;
    // A blank where `lead` is taken as a "0": the high bit of a blank, moved
    // three places down, is the bit of "0" not in " ".
    const std::uint64_t taken = v | ((blanks >> 3) & t.blank_lead);
    // Each byte with its high bit set, less its low end: no borrow crosses
    // a byte, and the high bit stays set just when the byte is not below
    // it; what is left, with above_span added, carries into it when above
    // the span. A byte with its own high bit set is no character of the line.
    const std::uint64_t from_low = (taken | high_bits) - t.low;
    bad |= v | ~from_low | ((from_low & ~high_bits) + t.above_span);
    // A blank after other than a blank, or a "0" after a blank.
    bad |= zero_bytes(taken ^ t.lead) & (blanks ^ blanks_before);
  }
  return (bad & high_bits) == 0;
}

}  // namespace palbrex::surfdat::unsigned_layout
