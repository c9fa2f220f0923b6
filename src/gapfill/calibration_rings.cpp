#include "gapfill/calibration_rings.hpp"

#include <algorithm>

namespace palbrex::gapfill {

CalibrationRings::CalibrationRings(std::size_t n_stations, const std::array<bool, surfdat::variable_count>& kept,
                                   std::size_t length)
    : n_stations_(n_stations), length_(std::max<std::size_t>(length, 1)) {
  for (std::size_t v = 0; v < surfdat::variable_count; ++v) {
    if (kept[v]) rings_[v].resize(length_ * n_stations_);
  }
}

std::int64_t CalibrationRings::oldest() const {
  return std::max<std::int64_t>(1, seen_ - static_cast<std::int64_t>(length_) + 1);
}

void CalibrationRings::see(const surfdat::SurfRecord& step) {
  ++seen_;
  for (std::size_t v = 0; v < surfdat::variable_count; ++v) {
    if (rings_[v].empty()) continue;
    const surfdat::Variable& variable = surfdat::variables()[v];
    Reading* slot_readings = &rings_[v][slot(seen_) * n_stations_];
    for (std::size_t s = 0; s < n_stations_; ++s) {
      for (std::size_t f = 0; f < variable.owned().size(); ++f) {
        const surfdat::StationValue value = variable.owned()[f].value;
        slot_readings[s].value[f] = surfdat::field_of(value).kind == surfdat::ValueKind::real
                                        ? static_cast<double>(step.real(value, s))
                                        : static_cast<double>(step.integer(value, s));
      }
    }
  }
}

}  // namespace palbrex::gapfill
