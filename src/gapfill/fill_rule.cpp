/*
 * Decides whether a gap is short enough and has usable values at the ends of its interpolation.
 */
#include "gapfill/fill_rule.hpp"

#include "surfdat/surf_record.hpp"

namespace palbrex::gapfill {

namespace {

// Apart from wind direction, closing values are not tested, so the closing step must be one where
// the variable is present.
bool ends_observed(std::int32_t var_type, const LastValid& last, const LastValid& closing) {
  using surfdat::is_missing;
  switch (var_type) {
    case surfdat::wind:
      return !is_missing(last.wind_speed) && !is_missing(last.wind_dir) && !is_missing(closing.wind_dir);
    case surfdat::temp:
      return !is_missing(last.temperature);
    case surfdat::rhum:
      return !is_missing(last.rel_humidity);
    case surfdat::cloud:
      return !is_missing(last.cloud_cover);
    default:
      return !is_missing(last.pressure);
  }
}

}  // namespace

bool stretch_filled(std::int32_t var_type, std::int64_t gap_count, std::int32_t hour_limit, const LastValid& last,
                    const LastValid& closing) {
  // With hour_limit 3, two missing steps and their closing one pass; three missing steps do not.
  return gap_count <= hour_limit && ends_observed(var_type, last, closing);
}

}  // namespace palbrex::gapfill
