/*
 * Turns each time step of a handled stretch into CSV rows, cutting the old and new values out of
 * station lines already laid out as the output has them. add_rows only appends to the caller's
 * string, and put then sends that text to the unit as one statement. The constructor writes the
 * header, whose column order the appends in add_rows must follow.
 */
#include "control/change_log.hpp"

#include <array>
#include <charconv>

#include "surfdat/time_step_layout.hpp"
#include "report/figures.hpp"
#include "surfdat/written_time_line.hpp"

namespace palbrex::control {

namespace {

void put_integer(std::string& rows, std::int32_t value) {
  // Twelve characters hold the longest value, "-2147483648" with its 11, so the conversion cannot
  // run out of room.
  char buffer[12];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  rows.append(buffer, end);
}

// A value as the line shows it, without the blanks before it; nothing for
// a value too wide for its field, whose columns are blank.
std::string_view field_text(std::string_view line, surfdat::StationValue value) {
  const surfdat::LineField& columns = surfdat::columns_of(value);
  std::string_view text = line.substr(columns.offset, static_cast<std::size_t>(columns.width));
  std::size_t digits = text.find_first_not_of(' ');
  return digits == std::string_view::npos ? std::string_view{} : text.substr(digits);
}

}  // namespace

// The unit is held by reference and must outlive the log.
ChangeLog::ChangeLog(textio::Unit& file, bool subhourly, bool changes_only, bool with_donor)
    : file_(file), subhourly_(subhourly), changes_only_(changes_only), with_donor_(with_donor) {
  file_.put(with_donor ? "station,variable,year,jday,hour,second,field,old,new,filled,time,role,reason,donor\n"
                       : "station,variable,year,jday,hour,second,field,old,new,filled,time,role,reason\n");
  file_.end_statement();
}

void ChangeLog::add_rows(std::string& rows, const LoggedStretch& stretch, const LoggedStep& step) const {
  // The time step's end: year, day, hour and, sub-hourly, seconds.
  std::array<std::int32_t, 8> time{};
  surfdat::read_written_time_line(step.time_line, subhourly_, time);
  // A sub-hourly line gives two times of four numbers, the end at 4 to 7; an hourly one has its
  // single time at 0 to 2.
  const std::size_t end_at = subhourly_ ? 4 : 0;
  const std::string clock = report::clock_text({time[end_at], time[end_at + 1], time[end_at + 2],
                                                subhourly_ ? time[end_at + 3] : 0});
  for (const surfdat::OwnedField& owned : stretch.variable->owned()) {
    std::string_view old_value = field_text(step.read_line, owned.value);
    std::string_view new_value = field_text(step.written_line, owned.value);
    // The texts are compared, not the numbers, so a change too small for the field's decimals
    // counts as none.
    if (changes_only_ && old_value == new_value) continue;
    put_integer(rows, stretch.stn_id);
    rows += ',';
    rows += stretch.variable->option_name;
    for (std::size_t k = end_at; k < end_at + 3; ++k) {
      rows += ',';
      put_integer(rows, time[k]);
    }
    rows += ',';
    // Hourly rows leave this column empty but keep its comma, so the later columns stay in line
    // with the header.
    if (subhourly_) put_integer(rows, time[end_at + 3]);
    rows += ',';
    rows += surfdat::field_of(owned.value).name;
    rows += ',';
    rows += old_value;
    rows += ',';
    rows += new_value;
    rows += gapfill::fills(stretch.outcome) ? ",yes," : ",no,";
    rows += clock;
    rows += step.closing ? ",closing," : ",missing,";
    rows += gapfill::outcome_name(stretch.outcome);
    if (with_donor_) {
      rows += ',';
      if (stretch.outcome == gapfill::Outcome::substituted) put_integer(rows, stretch.donor);
    }
    rows += '\n';
  }
}

void ChangeLog::put(std::string_view rows) {
  // With changes_only a stretch may yield no rows, and then no statement is ended.
  if (rows.empty()) return;
  file_.put(rows);
  file_.end_statement();
}

}  // namespace palbrex::control
