#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace palbrex::textio {

// A text item of fixed length N, blank-padded, as records read and write it.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars;

  FixedText() { chars.fill(' '); }

  [[nodiscard]] std::string_view view() const { return {chars.data(), N}; }
  operator std::string_view() const { return view(); }
  operator std::span<char>() { return chars; }
  bool operator==(std::string_view other) const { return view() == other; }
};

}  // namespace palbrex::textio
