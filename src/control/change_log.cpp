#include "control/change_log.hpp"

#include <charconv>
#include <string_view>

#include "surfdat/time_step_layout.hpp"
#include "textio/output_edits.hpp"

namespace palbrex::control {

namespace {

using surfdat::SurfRecord;

using surfdat::integer_width;
using surfdat::real_decimals;
using surfdat::real_width;

void put_integer(std::string& rows, std::int32_t value) {
  char buffer[12];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  rows.append(buffer, end);
}

// A value as the record layout writes it, without the blanks before it. A
// value too wide for its field ends the run when its time step is written,
// before the log is put in place; here it is left empty.
void put_field(std::string& rows, const surfdat::Field& field, const SurfRecord& record, std::size_t s) {
  char text[real_width];
  std::string_view written;
  bool fits = false;
  if (field.real != nullptr) {
    fits = textio::edit_real(text, real_width, real_decimals, field.real_value(record, s));
    written = {text, real_width};
  } else {
    fits = textio::edit_integer(text, integer_width, field.integer_value(record, s));
    written = {text, integer_width};
  }
  if (fits) rows.append(written.substr(written.find_first_not_of(' ')));
}

}  // namespace

ChangeLog::ChangeLog(textio::Unit& file) : file_(file) {
  file_.put("station,variable,year,jday,hour,second,field,old,new,filled\n");
  file_.end_statement();
}

void ChangeLog::add_rows(std::string& rows, const surfdat::Variable& variable, std::int32_t stn_id, std::size_t s,
                         bool subhourly, const SurfRecord& as_read, const SurfRecord& as_written, bool filled) {
  for (const surfdat::OwnedField& owned : variable.owned()) {
    put_integer(rows, stn_id);
    rows += ',';
    rows += variable.option_name;
    for (std::int32_t time : {as_read.end_year, as_read.end_jday, as_read.end_hour}) {
      rows += ',';
      put_integer(rows, time);
    }
    rows += ',';
    if (subhourly) put_integer(rows, as_read.end_sec);
    rows += ',';
    rows += owned.field.name;
    rows += ',';
    put_field(rows, owned.field, as_read, s);
    rows += ',';
    put_field(rows, owned.field, as_written, s);
    rows += filled ? ",yes\n" : ",no\n";
  }
}

void ChangeLog::put(std::string_view rows) {
  file_.put(rows);
  file_.end_statement();
}

}  // namespace palbrex::control
