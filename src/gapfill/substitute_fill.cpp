#include "gapfill/substitute_fill.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "gapfill/pair_sums.hpp"

namespace palbrex::gapfill {

namespace {

using surfdat::OwnedField;

constexpr std::size_t npos = static_cast<std::size_t>(-1);

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Into (0, 360] as the value is stored: an exact north is 360, as
// interpolated directions are.
double on_the_circle(double direction) {
  double stored = std::fmod(static_cast<double>(static_cast<float>(direction)), 360.0);
  return stored <= 0 ? stored + 360.0 : stored;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The values of a missing time step, in the variable's owned order.
using StepValues = std::array<double, 2>;

class Values final : public StretchFill {
 public:
  Values(const surfdat::Variable& variable, std::size_t station, std::vector<StepValues> steps)
      : variable_(&variable), station_(station), steps_(std::move(steps)) {}

  void apply(surfdat::SurfRecord& step, std::int32_t i) const override {
    const StepValues& values = steps_[static_cast<std::size_t>(i - 1)];
    for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
      const surfdat::StationValue value = variable_->owned()[f].value;
      // A value the donor is missing (a calm's direction, a ceiling) is
      // missing here too.
      const bool there = !std::isnan(values[f]);
      if (surfdat::is_real(value)) {
        step.set(value, station_, there ? static_cast<float>(values[f]) : surfdat::missing_value::real);
      } else {
        step.set(value, station_, there ? static_cast<std::int32_t>(values[f]) : surfdat::missing_value::integer);
      }
    }
  }

 private:
  const surfdat::Variable* variable_;
  std::size_t station_;
  std::vector<StepValues> steps_;
};

}  // namespace

// The station against a donor over the calibration window: the pairs, the
// least-squares line of the station's value on the donor's, their
// correlation, and for wind the mean direction difference.
struct SubstituteFill::Fit {
  std::int64_t pairs = 0;
  double r = 0;
  double a = 0;  // in thousandths, as the rings' values
  double b = 0;
  double offset = 0;  // degrees, station minus donor
  bool line = false;  // the donor's values vary, and the station's too

  [[nodiscard]] bool qualifies(double min_correlation) const {
    return pairs >= fewest_pairs && line && r >= min_correlation;
  }
};

SubstituteFill::SubstituteFill(const surfdat::Variable& variable, std::size_t station, std::int32_t most,
                               Neighbours neighbours, CalibrationRings& rings)
    : variable_(&variable),
      v_(variable.index()),
      station_(station),
      most_(most),
      neighbours_(std::move(neighbours)),
      rings_(&rings),
      wind_(variable.has_direction()) {}

void SubstituteFill::open(const surfdat::SurfRecord* before) {
  // The rings have seen every time step before this one.
  first_ = rings_->seen() + 1;
  leading_ = before == nullptr;
}

bool SubstituteFill::there_throughout(std::size_t donor, std::int32_t missing_steps) {
  rings_->window(v_, donor, first_, first_ + missing_steps);
  for (std::int64_t t = first_; t < first_ + missing_steps; ++t) {
    float level = rings_->level(v_, donor, t);
    if (std::isnan(level)) return false;
    // A calm has no direction.
    if (wind_ && level != 0 && std::isnan(rings_->second(v_, donor, t))) return false;
  }
  return true;
}

SubstituteFill::Fit SubstituteFill::calibrate(std::size_t donor) {
  const std::int64_t from = std::max(rings_->oldest(), first_ - neighbours_.calibration);
  const WindowSeries xs = rings_->window(v_, donor, from, first_);
  const WindowSeries ys = rings_->window(v_, station_, from, first_);
  PairSums sums;
  rings_->over(from, first_, [&](std::size_t begin, std::size_t count) { add_pairs(sums, xs, ys, begin, count, wind_); });
  if (sums.n == 0) return {};
  Fit fit;
  fit.pairs = sums.n;
  const double n = static_cast<double>(sums.n);
  const double sxx = sums.xx - sums.x * sums.x / n;
  const double syy = sums.yy - sums.y * sums.y / n;
  const double sxy = sums.xy - sums.x * sums.y / n;
  fit.line = sxx > 0 && syy > 0;
  if (!fit.line) return fit;
  fit.b = sxy / sxx;
  fit.a = (sums.y0 + sums.y / n) - fit.b * (sums.x0 + sums.x / n);
  fit.r = sxy / std::sqrt(sxx * syy);
  if (wind_) fit.offset = degrees(std::atan2(sums.sin / n, sums.cos / n));
  return fit;
}

std::optional<Decision> SubstituteFill::decide(const surfdat::SurfRecord* /*closing*/, std::int32_t missing_steps) {
  if (missing_steps > most_) return std::nullopt;
  // A gap that starts with the file has no window before it.
  if (leading_) return Decision{Outcome::leading, nullptr};
  std::size_t best = npos;
  Fit best_fit;
  for (std::size_t donor : neighbours_.donors) {
    if (!there_throughout(donor, missing_steps)) continue;
    Fit fit = calibrate(donor);
    // In header order: a tie stays with the first.
    if (fit.qualifies(neighbours_.min_correlation) && (best == npos || fit.r > best_fit.r)) {
      best = donor;
      best_fit = fit;
    }
  }
  if (best == npos) return Decision{Outcome::no_donor, nullptr};
  return substituted(best, best_fit, missing_steps);
}

Decision SubstituteFill::substituted(std::size_t donor, const Fit& fit, std::int32_t missing_steps) const {
  const OwnedField& level = variable_->owned()[0];
  const bool whole = !surfdat::is_real(level.value);
  std::vector<StepValues> steps;
  for (std::int64_t t = first_; t < first_ + missing_steps; ++t) {
    const double x = rings_->level(v_, donor, t);
    // The donor's second value as read: the ceiling, or a calm's direction.
    StepValues y = {0, rings_->second(v_, donor, t) / 1000.0};
    if (wind_ && x == 0) {
      // The donor's calm: no wind, from the donor's direction as read.
      y[0] = 0;
    } else {
      double value = std::clamp((fit.a + fit.b * x) / 1000, level.range.lowest, level.range.highest);
      y[0] = whole ? std::round(value) : value;
      if (wind_) y[1] = on_the_circle(y[1] + fit.offset);
    }
    steps.push_back(y);
  }
  std::int32_t id = neighbours_.station_ids[donor];
  std::string audit = "from station " + std::to_string(id) + ": r " + fixed(fit.r, 3) + " over " +
                      std::to_string(fit.pairs) + " pairs, a " + fixed(fit.a / 1000, 3) + ", b " + fixed(fit.b, 4);
  if (wind_) audit += ", direction offset " + fixed(fit.offset, 3);
  return Decision{Outcome::substituted, std::make_shared<Values>(*variable_, station_, std::move(steps)), id, audit};
}

}  // namespace palbrex::gapfill
