#include "report/html/colour_scale.hpp"

#include <algorithm>
#include <array>

namespace palbrex::report {

namespace {

struct Rgb {
  std::int64_t r, g, b;
};

// Ten stops of the viridis scale, evenly spaced from 0 to 100 percent.
constexpr std::array<Rgb, 10> stops = {{{0x44, 0x01, 0x54},
                                        {0x48, 0x28, 0x78},
                                        {0x3e, 0x49, 0x89},
                                        {0x31, 0x68, 0x8e},
                                        {0x26, 0x82, 0x8e},
                                        {0x1f, 0x9e, 0x89},
                                        {0x35, 0xb7, 0x79},
                                        {0x6e, 0xce, 0x58},
                                        {0xb5, 0xde, 0x2b},
                                        {0xfd, 0xe7, 0x25}}};

constexpr std::int64_t full = 1000;  // tenths of a percent

// Between two stops, `part` thousandths of the way, rounded half up.
std::int64_t between(std::int64_t from, std::int64_t to, std::int64_t part) {
  return (from * full + (to - from) * part + full / 2) / full;
}

}  // namespace

std::string scale_colour(std::int64_t percent_tenths) {
  std::int64_t position = std::clamp<std::int64_t>(percent_tenths, 0, full) * (stops.size() - 1);
  auto lower = static_cast<std::size_t>(std::min<std::int64_t>(position / full, stops.size() - 2));
  std::int64_t part = position - static_cast<std::int64_t>(lower) * full;
  const Rgb& a = stops[lower];
  const Rgb& b = stops[lower + 1];
  // Hex digits by hand: a page has many thousands of cells.
  std::string text = "#";
  for (std::int64_t channel : {between(a.r, b.r, part), between(a.g, b.g, part), between(a.b, b.b, part)}) {
    text += "0123456789abcdef"[channel / 16];
    text += "0123456789abcdef"[channel % 16];
  }
  return text;
}

}  // namespace palbrex::report
