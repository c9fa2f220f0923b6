#include "gapfill/substitute_fill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

namespace palbrex::gapfill {

namespace {

using surfdat::OwnedField;
using surfdat::Quantity;

constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool missing(double value) { return value == surfdat::missing_value::integer; }

std::size_t place_of(const surfdat::Variable& variable, auto matches) {
  auto owned = variable.owned();
  auto found = std::find_if(owned.begin(), owned.end(), matches);
  return found == owned.end() ? npos : static_cast<std::size_t>(found - owned.begin());
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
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

// The values of one missing time step, in the variable's owned order.
class Values final : public StretchFill {
 public:
  Values(const surfdat::Variable& variable, std::size_t station, std::vector<Reading> steps)
      : variable_(&variable), station_(station), steps_(std::move(steps)) {}

  void apply(surfdat::SurfRecord& step, std::int32_t i) const override {
    const Reading& reading = steps_[static_cast<std::size_t>(i - 1)];
    for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
      const surfdat::StationValue value = variable_->owned()[f].value;
      if (surfdat::field_of(value).kind == surfdat::ValueKind::real) {
        step.set(value, station_, static_cast<float>(reading.value[f]));
      } else {
        step.set(value, station_, static_cast<std::int32_t>(reading.value[f]));
      }
    }
  }

 private:
  const surfdat::Variable* variable_;
  std::size_t station_;
  std::vector<Reading> steps_;
};

}  // namespace

// The station against a donor over the calibration window: the pairs, the
// least-squares line of the station's value on the donor's, their
// correlation, and for wind the mean direction difference.
struct SubstituteFill::Fit {
  std::int64_t pairs = 0;
  double r = 0;
  double a = 0;
  double b = 0;
  double offset = 0;  // degrees, station minus donor
  bool line = false;  // the donor's values vary, and the station's too

  [[nodiscard]] bool qualifies(double min_correlation) const {
    return pairs >= fewest_pairs && line && r >= min_correlation;
  }
};

SubstituteFill::SubstituteFill(const surfdat::Variable& variable, std::size_t station, std::int32_t most,
                               Neighbours neighbours, const CalibrationRings& rings)
    : variable_(&variable),
      station_(station),
      most_(most),
      neighbours_(std::move(neighbours)),
      rings_(&rings),
      level_(place_of(variable, [&](const OwnedField& owned) { return owned.value == variable.tested; })),
      direction_(place_of(variable, [](const OwnedField& owned) { return owned.quantity == Quantity::direction; })) {}

void SubstituteFill::open(const surfdat::SurfRecord* before, const surfdat::SurfRecord& /*first*/) {
  // The rings have seen every time step before this one.
  first_ = rings_->seen() + 1;
  leading_ = before == nullptr;
}

bool SubstituteFill::there_throughout(std::size_t donor, std::int32_t missing_steps) const {
  for (std::int64_t t = first_; t < first_ + missing_steps; ++t) {
    const Reading& x = rings_->at(variable_->index(), donor, t);
    if (missing(x.value[level_])) return false;
    // A calm has no direction.
    if (direction_ != npos && x.value[level_] != 0 && missing(x.value[direction_])) return false;
  }
  return true;
}

SubstituteFill::Fit SubstituteFill::calibrate(std::size_t donor) const {
  const std::size_t v = variable_->index();
  const std::int64_t from = std::max(rings_->oldest(), first_ - neighbours_.calibration);
  // The pairs, read twice: for their means, then for their deviations.
  auto is_pair = [&](const Reading& x, const Reading& y) {
    if (missing(x.value[level_]) || missing(y.value[level_])) return false;
    if (direction_ == npos) return true;
    return !missing(x.value[direction_]) && !missing(y.value[direction_]) && x.value[level_] > 0 &&
           y.value[level_] > 0;
  };
  Fit fit;
  double sum_x = 0, sum_y = 0, sum_sin = 0, sum_cos = 0;
  for (std::int64_t t = from; t < first_; ++t) {
    const Reading& x = rings_->at(v, donor, t);
    const Reading& y = rings_->at(v, station_, t);
    if (!is_pair(x, y)) continue;
    ++fit.pairs;
    sum_x += x.value[level_];
    sum_y += y.value[level_];
    if (direction_ != npos) {
      double difference = radians(y.value[direction_] - x.value[direction_]);
      sum_sin += std::sin(difference);
      sum_cos += std::cos(difference);
    }
  }
  if (fit.pairs == 0) return fit;
  const double n = static_cast<double>(fit.pairs);
  const double mean_x = sum_x / n, mean_y = sum_y / n;
  double sxx = 0, syy = 0, sxy = 0;
  for (std::int64_t t = from; t < first_; ++t) {
    const Reading& x = rings_->at(v, donor, t);
    const Reading& y = rings_->at(v, station_, t);
    if (!is_pair(x, y)) continue;
    double dx = x.value[level_] - mean_x, dy = y.value[level_] - mean_y;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  fit.line = sxx > 0 && syy > 0;
  if (!fit.line) return fit;
  fit.b = sxy / sxx;
  fit.a = mean_y - fit.b * mean_x;
  fit.r = sxy / std::sqrt(sxx * syy);
  if (direction_ != npos) fit.offset = degrees(std::atan2(sum_sin / n, sum_cos / n));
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
  const std::size_t v = variable_->index();
  const OwnedField& level = variable_->owned()[level_];
  const bool whole = surfdat::field_of(level.value).kind == surfdat::ValueKind::integer;
  std::vector<Reading> steps;
  for (std::int64_t t = first_; t < first_ + missing_steps; ++t) {
    const Reading& x = rings_->at(v, donor, t);
    Reading y;
    for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
      const OwnedField& owned = variable_->owned()[f];
      if (owned.quantity == Quantity::companion) y.value[f] = x.value[f];  // the donor's, as read
    }
    if (direction_ != npos && x.value[level_] == 0) {
      // The donor's calm: no wind, from the donor's direction as read.
      y.value[level_] = 0;
      y.value[direction_] = x.value[direction_];
    } else {
      double value = std::clamp(fit.a + fit.b * x.value[level_], level.range.lowest, level.range.highest);
      y.value[level_] = whole ? std::round(value) : value;
      if (direction_ != npos) y.value[direction_] = on_the_circle(x.value[direction_] + fit.offset);
    }
    steps.push_back(y);
  }
  std::int32_t id = neighbours_.station_ids[donor];
  std::string audit = "from station " + std::to_string(id) + ": r " + fixed(fit.r, 3) + " over " +
                      std::to_string(fit.pairs) + " pairs, a " + fixed(fit.a, 3) + ", b " + fixed(fit.b, 4);
  if (direction_ != npos) audit += ", direction offset " + fixed(fit.offset, 3);
  return Decision{Outcome::substituted, std::make_shared<Values>(*variable_, station_, std::move(steps)), id, audit};
}

}  // namespace palbrex::gapfill
