/*
 * Reads a percentage into whole millionths, compares a period's share with it and writes it back,
 * all without floating point. parse splits the text at the point and joins the two parts as one
 * number; met and text split that number again by scale.
 */
#include "report/completeness/threshold.hpp"

#include <algorithm>

namespace palbrex::report {

namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<Threshold> Threshold::parse(std::string_view text) {
  std::size_t point = std::min(text.find('.'), text.size());
  std::string_view whole = text.substr(0, point);
  // Without a point the decimals count as "0"; with a point and nothing after it they are empty
  // and refused below.
  std::string_view decimals = point < text.size() ? text.substr(point + 1) : std::string_view("0");
  while (decimals.size() > 1 && decimals.back() == '0') decimals.remove_suffix(1);
  if (!all_digits(whole) || !all_digits(decimals) || decimals.size() > 6) return std::nullopt;
  // Keeps the last digit, so "000" becomes "0". After this, more than three digits means above
  // 100, and the sum below stays small.
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size() - 1));
  if (whole.size() > 3) return std::nullopt;
  Threshold threshold;
  threshold.millionths_ = 0;
  for (char c : whole) threshold.millionths_ = threshold.millionths_ * 10 + (c - '0');
  std::int64_t fraction = 0;
  // Pads to six digits: "5" becomes 500000, so "87.5" ends as 87500000.
  for (std::size_t d = 0; d < 6; ++d) fraction = fraction * 10 + (d < decimals.size() ? decimals[d] - '0' : 0);
  threshold.millionths_ = threshold.millionths_ * scale + fraction;
  if (threshold.millionths_ > 100 * scale) return std::nullopt;
  return threshold;
}

// 100 × present / expected against the threshold, the quotient first and
// then the remainder digit by digit, so that no product can overflow
// whatever the number of absent time steps.
bool Threshold::met(std::int64_t present, std::int64_t expected) const {
  std::int64_t quotient = present * 100 / expected;
  std::int64_t remainder = present * 100 % expected;
  std::int64_t whole = millionths_ / scale;
  if (quotient != whole) return quotient > whole;
  std::int64_t fraction = millionths_ % scale;
  for (std::int64_t unit = scale / 10; unit > 0; unit /= 10) {
    // 7 of 8 against 87.5: 700 / 8 is 87 remainder 4, then 40 / 8 gives the digit 5 and remainder
    // 0, and the zeros after it agree, so it is met.
    remainder *= 10;
    std::int64_t digit = remainder / expected;
    remainder %= expected;
    std::int64_t wanted = fraction / unit % 10;
    if (digit != wanted) return digit > wanted;
  }
  return true;
}

std::string Threshold::text() const {
  std::string text = std::to_string(millionths_ / scale);
  // Adding scale keeps leading zeros: 50000 becomes "1050000", then "050000", then "05".
  std::string decimals = std::to_string(scale + millionths_ % scale).substr(1);
  decimals.erase(decimals.find_last_not_of('0') + 1);
  if (!decimals.empty()) text += "." + decimals;
  return text;
}

}  // namespace palbrex::report
