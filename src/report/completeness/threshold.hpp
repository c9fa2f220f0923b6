#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palbrex::report {

// The share of a period's expected time steps that must be present, in
// percent: 0 to 100 with at most six decimals, held exactly in millionths
// so that a period exactly at the share meets it.
class Threshold {
 public:
  // "90", "87.5", "100.000": digits, with decimals after a point; nothing
  // else (no sign, no exponent).
  static std::optional<Threshold> parse(std::string_view text);

  // Whether 100 × present ≥ threshold × expected (expected > 0).
  [[nodiscard]] bool met(std::int64_t present, std::int64_t expected) const;
  // The percent without trailing zeros: "90", "87.5".
  [[nodiscard]] std::string text() const;

 private:
  static constexpr std::int64_t scale = 1'000'000;
  std::int64_t millionths_ = 90 * scale;
};

}  // namespace palbrex::report
