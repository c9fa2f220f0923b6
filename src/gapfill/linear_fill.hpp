#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gapfill/fill_method.hpp"
#include "surfdat/variables.hpp"

namespace palbrex::gapfill {

// The values of a series' own fields (see Variable::owned) at one time step.
struct OwnValues {
  std::array<float, 2> real{};
  std::array<std::int32_t, 2> integer{};
};

// Linear interpolation in time: a stretch at most hour_limit time steps
// long, its closing one counted, whose ends are both observed values, gets
// the straight line from the last values before the gap to the closing
// ones; wind direction the shorter way round the circle, whole numbers
// rounded, a companion value (the ceiling) the closing one's.
class LinearFill final : public FillMethod {
 public:
  LinearFill(const surfdat::Variable& variable, std::size_t station, std::int32_t hour_limit);

  void open(const surfdat::SurfRecord* before) override;
  [[nodiscard]] bool may_fill(std::int32_t missing) const override;
  std::optional<Decision> decide(const surfdat::SurfRecord* closing, std::int32_t missing) override;

 private:
  [[nodiscard]] OwnValues own_values(const surfdat::SurfRecord& step) const;
  [[nodiscard]] bool ends_observed(const OwnValues& closing) const;

  const surfdat::Variable* variable_;
  std::size_t station_;
  std::int32_t hour_limit_;
  bool leading_ = false;
  OwnValues last_;  // the values before the gap
};

}  // namespace palbrex::gapfill
