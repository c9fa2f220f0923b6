#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gapfill/calibration_rings.hpp"
#include "gapfill/fill_method.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// Where a series may take the values of a stretch from.
struct Neighbours {
  double min_correlation = 0;
  std::int32_t calibration = 0;           // time steps before a stretch
  std::vector<std::size_t> donors;        // 0-based positions, in header order, the series' own station not among them
  std::vector<std::int32_t> station_ids;  // of every station, for the audit
};

// Substitution from a neighbouring station: a stretch of at most `most`
// missing time steps gets every missing value from one donor of the same
// file, the one most closely correlated with the station over the
// calibration window just before the stretch, through the least-squares
// line of the two there (wind direction through the mean difference on the
// circle). The values of both are those read from the input (the rings),
// never ones a run filled.
//
// A donor qualifies when its value is there in every missing time step of
// the stretch, it has at least 48 pairs (time steps of the window with the
// value there at both stations; for wind, speed and direction there and
// both speeds above 0), its values over them are not all equal, and the
// correlation r over them is at least min_correlation. The highest r wins,
// a tie the station first in the header.
class SubstituteFill final : public FillMethod {
 public:
  SubstituteFill(const surfdat::Variable& variable, std::size_t station, std::int32_t most, Neighbours neighbours,
                 CalibrationRings& rings);

  void open(const surfdat::SurfRecord* before) override;
  [[nodiscard]] bool may_fill(std::int32_t missing) const override { return missing <= most_; }
  std::optional<Decision> decide(const surfdat::SurfRecord* closing, std::int32_t missing) override;

  static constexpr std::int64_t fewest_pairs = 48;

 private:
  struct Fit;
  [[nodiscard]] bool there_throughout(std::size_t donor, std::int32_t missing);
  [[nodiscard]] Fit calibrate(std::size_t donor);
  [[nodiscard]] Decision substituted(std::size_t donor, const Fit& fit, std::int32_t missing) const;

  const surfdat::Variable* variable_;
  std::size_t v_;  // the variable's place in the rings
  std::size_t station_;
  std::int32_t most_;
  Neighbours neighbours_;
  CalibrationRings* rings_;
  bool wind_;  // the second value is a direction, and a pair needs wind at both
  std::int64_t first_ = 0;  // the stretch's first missing time step
  bool leading_ = false;
};

}  // namespace palbrex::gapfill
