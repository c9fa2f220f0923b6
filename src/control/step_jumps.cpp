/*
 * Counts the time steps absent between two successive records and words a note naming both. Hourly
 * files compare the two end stamps against an hour; sub-hourly files divide the time between one
 * step's end and the next one's begin by the later step's length.
 */
#include "control/step_jumps.hpp"

#include "report/completeness/month_account.hpp"
#include "report/figures.hpp"
#include "report/time_stamp.hpp"

namespace palbrex::control {

namespace {

constexpr std::int64_t one_hour = 3600;

report::TimeStamp begin_of(const surfdat::SurfRecord& step) {
  const surfdat::TimeFields& t = step.time();
  return {t.beg_year, t.beg_jday, t.beg_hour, t.beg_sec};
}

}  // namespace

Jump jump_between(bool subhourly, const surfdat::SurfRecord& before, const surfdat::SurfRecord& step) {
  std::int64_t absent = 0;
  const std::int64_t end_before = report::seconds_of(report::stamp_of(before));
  if (subhourly) {
    const std::int64_t begin = report::seconds_of(begin_of(step));
    const std::int64_t length = report::seconds_of(report::stamp_of(step)) - begin;
    // A pause of 3600 s before a 900 s step counts 4; a remainder shorter than a step is dropped.
    // Steps that touch or overlap count 0, and the length test prevents division by zero.
    if (begin > end_before && length > 0) absent = (begin - end_before) / length;
  } else {
    const std::int64_t apart = report::seconds_of(report::stamp_of(step)) - end_before;
    absent = report::absent_in(apart, one_hour);
  }
  if (absent == 0) return {};
  return {absent, report::stamp_text(report::stamp_of(step), subhourly) + " follows " +
                      report::stamp_text(report::stamp_of(before), subhourly)};
}

}  // namespace palbrex::control
