#include "gapfill/gap_tracker.hpp"

#include "textio/arithmetic.hpp"

namespace palbrex::gapfill {

using surfdat::Fill;
using surfdat::SurfRecord;

FillPlan::FillPlan(const surfdat::Variable& variable, std::size_t station, std::int32_t gap_count,
                   const OwnValues& last, const OwnValues& closing)
    : variable_(&variable), station_(station), closing_(closing) {
  float weight = gap_weight(gap_count);
  for (std::size_t f = 0; f < variable.owned().size(); ++f) {
    switch (variable.owned()[f].fill) {
      case Fill::real:
        real_[f] = real_ramp(last.real[f], closing.real[f], weight);
        break;
      case Fill::direction:
        direction_[f] = direction_ramp(last.real[f], closing.real[f], weight);
        break;
      case Fill::integer:
        integer_[f] = integer_ramp(last.integer[f], closing.integer[f], weight);
        break;
      case Fill::closing:
        break;
    }
  }
}

void FillPlan::apply(SurfRecord& record, std::int32_t i) const {
  for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
    const surfdat::OwnedField& owned = variable_->owned()[f];
    switch (owned.fill) {
      case Fill::real:
        owned.field.set_real(record, station_, real_[f].value(i));
        break;
      case Fill::direction:
        owned.field.set_real(record, station_, direction_[f].value(i));
        break;
      case Fill::integer:
        owned.field.set_integer(record, station_, integer_[f].value(i));
        break;
      case Fill::closing:
        if (owned.field.real != nullptr) {
          owned.field.set_real(record, station_, closing_.real[f]);
        } else {
          owned.field.set_integer(record, station_, closing_.integer[f]);
        }
        break;
    }
  }
}

GapTracker::GapTracker(const surfdat::Variable& variable, std::size_t station, std::int32_t hour_limit)
    : variable_(&variable), station_(station), hour_limit_(hour_limit) {}

OwnValues GapTracker::own_values(const SurfRecord& step) const {
  OwnValues values;
  for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
    const surfdat::Field& field = variable_->owned()[f].field;
    if (field.real != nullptr) {
      values.real[f] = field.real_value(step, station_);
    } else {
      values.integer[f] = field.integer_value(step, station_);
    }
  }
  return values;
}

// A fill never starts or ends on a missing value: a gap at the first time
// step has none before it, and a wind direction may be missing at either
// end while the speed is there. A value taken whole from the closing time
// step is not interpolated and may be anything.
bool GapTracker::ends_observed(const OwnValues& closing) const {
  for (std::size_t f = 0; f < variable_->owned().size(); ++f) {
    const surfdat::OwnedField& owned = variable_->owned()[f];
    if (owned.fill == Fill::closing) continue;
    bool missing = owned.field.real != nullptr
                       ? surfdat::is_missing(last_.real[f]) || surfdat::is_missing(closing.real[f])
                       : surfdat::is_missing(last_.integer[f]) || surfdat::is_missing(closing.integer[f]);
    if (missing) return false;
  }
  return true;
}

GapTracker::Answer GapTracker::feed_missing_or_in_gap(const SurfRecord& step, const SurfRecord* previous) {
  bool present = variable_->present(step, station_);
  if (!in_gap_) {
    // The values before the gap are those of the time step before it, in
    // which the value was there; a gap at the very first time step has only
    // its own.
    last_ = own_values(previous != nullptr ? *previous : step);
    in_gap_ = true;
    gap_count_ = 1;
  } else {
    gap_count_ = textio::store_integer(std::int64_t{gap_count_} + 1);
    if (present) {
      in_gap_ = false;
      OwnValues closing = own_values(step);
      bool filled = fillable_ && ends_observed(closing);
      if (filled) plan_.emplace(*variable_, station_, gap_count_, last_, closing);
      return filled ? Answer::fill : Answer::release;
    }
  }
  // The stretch is at least one time step longer than the gap so far.
  fillable_ = std::int64_t{gap_count_} + 1 <= std::int64_t{hour_limit_};
  return fillable_ ? Answer::hold : Answer::release;
}

GapTracker::Answer GapTracker::finish() {
  if (!in_gap_) return Answer::pass;
  in_gap_ = false;
  return Answer::release;
}

}  // namespace palbrex::gapfill
