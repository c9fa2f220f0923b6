#include "gapfill/linear_fill.hpp"

#include "gapfill/interpolate.hpp"

namespace palbrex::gapfill {

namespace {

using surfdat::OwnedField;
using surfdat::Quantity;
using surfdat::SurfRecord;

bool is_real(const OwnedField& owned) { return surfdat::is_real(owned.value); }

// The straight line of each owned field over a stretch of gap_count time
// steps, its closing one counted: for missing time step i, the value at i.
class Line final : public StretchFill {
 public:
  Line(const surfdat::Variable& variable, std::size_t station, std::int32_t gap_count, const OwnValues& last,
       const OwnValues& closing)
      : variable_(&variable), station_(station), closing_(closing) {
    float weight = gap_weight(gap_count);
    for (std::size_t f = 0; f < variable.owned().size(); ++f) {
      const OwnedField& owned = variable.owned()[f];
      if (owned.quantity == Quantity::direction) {
        direction_[f] = direction_ramp(last.real[f], closing.real[f], weight);
      } else if (owned.quantity == Quantity::level && is_real(owned)) {
        real_[f] = real_ramp(last.real[f], closing.real[f], weight);
      } else if (owned.quantity == Quantity::level) {
        integer_[f] = integer_ramp(last.integer[f], closing.integer[f], weight);
      }
    }
  }

  void apply(SurfRecord& record, std::int32_t i) const override {
    for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
      const OwnedField& owned = variable_->owned()[f];
      const bool real = is_real(owned);
      switch (owned.quantity) {
        case Quantity::direction:
          record.set(owned.value, station_, direction_[f].value(i));
          break;
        case Quantity::level:
          if (real) {
            record.set(owned.value, station_, real_[f].value(i));
          } else {
            record.set(owned.value, station_, integer_[f].value(i));
          }
          break;
        case Quantity::companion:
          if (real) {
            record.set(owned.value, station_, closing_.real[f]);
          } else {
            record.set(owned.value, station_, closing_.integer[f]);
          }
          break;
      }
    }
  }

 private:
  const surfdat::Variable* variable_;
  std::size_t station_;
  std::array<RealRamp, 2> real_{};
  std::array<DirectionRamp, 2> direction_{};
  std::array<IntegerRamp, 2> integer_{};
  OwnValues closing_;
};

}  // namespace

LinearFill::LinearFill(const surfdat::Variable& variable, std::size_t station, std::int32_t hour_limit)
    : variable_(&variable), station_(station), hour_limit_(hour_limit) {}

OwnValues LinearFill::own_values(const SurfRecord& step) const {
  OwnValues values;
  for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
    const OwnedField& owned = variable_->owned()[f];
    if (is_real(owned)) {
      values.real[f] = step.real(owned.value, station_);
    } else {
      values.integer[f] = step.integer(owned.value, station_);
    }
  }
  return values;
}

void LinearFill::open(const SurfRecord* before) {
  leading_ = before == nullptr;
  if (before != nullptr) last_ = own_values(*before);
}

// The stretch is at least one time step longer than its missing ones.
bool LinearFill::may_fill(std::int32_t missing) const { return std::int64_t{missing} + 1 <= hour_limit_; }

// A wind direction may be missing at either end while the speed is there;
// a companion value is not interpolated and may be anything.
bool LinearFill::ends_observed(const OwnValues& closing) const {
  for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
    const OwnedField& owned = variable_->owned()[f];
    if (owned.quantity == Quantity::companion) continue;
    bool missing = is_real(owned)
                       ? surfdat::is_missing(last_.real[f]) || surfdat::is_missing(closing.real[f])
                       : surfdat::is_missing(last_.integer[f]) || surfdat::is_missing(closing.integer[f]);
    if (missing) return false;
  }
  return true;
}

// Why a stretch is left, first reason first: the first two do not depend
// on how the stretch ends, so a stretch given up while open keeps its
// reason.
std::optional<Decision> LinearFill::decide(const SurfRecord* closing, std::int32_t missing) {
  if (leading_) return Decision{Outcome::leading, nullptr};
  if (!may_fill(missing)) return Decision{Outcome::too_long, nullptr};
  if (closing == nullptr) return Decision{Outcome::open_at_end, nullptr};
  OwnValues closing_values = own_values(*closing);
  if (!ends_observed(closing_values)) return Decision{Outcome::end_value_missing, nullptr};
  return Decision{Outcome::filled, std::make_shared<Line>(*variable_, station_, missing + 1, last_, closing_values)};
}

}  // namespace palbrex::gapfill
