#include "control/change_log.hpp"

#include <array>
#include <charconv>

#include "surfdat/time_step_layout.hpp"
#include "surfdat/written_time_line.hpp"

namespace palbrex::control {

namespace {

void put_integer(std::string& rows, std::int32_t value) {
  char buffer[12];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  rows.append(buffer, end);
}

// A value as the line shows it, without the blanks before it; nothing for
// a value too wide for its field, whose columns are blank.
void put_field(std::string& rows, std::string_view line, surfdat::StationValue value) {
  const surfdat::LineField& columns = surfdat::columns_of(value);
  std::string_view text = line.substr(columns.offset, static_cast<std::size_t>(columns.width));
  std::size_t digits = text.find_first_not_of(' ');
  if (digits != std::string_view::npos) rows.append(text.substr(digits));
}

}  // namespace

ChangeLog::ChangeLog(textio::Unit& file, bool subhourly) : file_(file), subhourly_(subhourly) {
  file_.put("station,variable,year,jday,hour,second,field,old,new,filled\n");
  file_.end_statement();
}

void ChangeLog::add_rows(std::string& rows, const LoggedStretch& stretch, const LoggedStep& step) const {
  // The time step's end: year, day, hour and, sub-hourly, seconds.
  std::array<std::int32_t, 8> time{};
  surfdat::read_written_time_line(step.time_line, subhourly_, time);
  const std::size_t end_at = subhourly_ ? 4 : 0;
  for (const surfdat::OwnedField& owned : stretch.variable->owned()) {
    put_integer(rows, stretch.stn_id);
    rows += ',';
    rows += stretch.variable->option_name;
    for (std::size_t k = end_at; k < end_at + 3; ++k) {
      rows += ',';
      put_integer(rows, time[k]);
    }
    rows += ',';
    if (subhourly_) put_integer(rows, time[end_at + 3]);
    rows += ',';
    rows += surfdat::field_of(owned.value).name;
    rows += ',';
    put_field(rows, step.read_line, owned.value);
    rows += ',';
    put_field(rows, step.written_line, owned.value);
    rows += stretch.filled ? ",yes\n" : ",no\n";
  }
}

void ChangeLog::put(std::string_view rows) {
  file_.put(rows);
  file_.end_statement();
}

}  // namespace palbrex::control
