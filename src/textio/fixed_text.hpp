#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace palbrex::textio {

// A text item of fixed length N, blank-padded, as records read and write it.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars;

  FixedText() { chars.fill(' '); }
  explicit FixedText(std::string_view text) { assign(text); }

  // Left-justified: cut on the right when longer, blank-padded when shorter.
  void assign(std::string_view text) {
    std::size_t n = text.size() < N ? text.size() : N;
    std::memcpy(chars.data(), text.data(), n);
    std::memset(chars.data() + n, ' ', N - n);
  }

  [[nodiscard]] std::string_view view() const { return {chars.data(), N}; }
  operator std::string_view() const { return view(); }
  operator std::span<char>() { return chars; }
  bool operator==(std::string_view other) const { return view() == other; }
};

}  // namespace palbrex::textio
