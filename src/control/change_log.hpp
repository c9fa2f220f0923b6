#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gapfill/fill_method.hpp"
#include "surfdat/variables.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The lines of one time step of a stretch that its change-log rows compare,
// in the output's layout: the time line, and the station's line for its
// values as read and as written.
struct LoggedStep {
  std::string_view time_line;
  std::string_view read_line;
  std::string_view written_line;
  bool closing = false;  // the stretch's closing time step
};

// What every row of one stretch says of it.
struct LoggedStretch {
  const surfdat::Variable* variable = nullptr;
  std::int32_t stn_id = 0;
  gapfill::Outcome outcome = gapfill::Outcome::too_long;
  std::int32_t donor = 0;  // of a substituted stretch
};

// The change log: a CSV file (LF line ends, a header row) with one row per
// value that a fill owns, in every time step of every stretch handled, the
// old and the new value as the output's layout writes them, the time step's
// time on the file's clock, whether it is the closing one, and what became
// of the stretch; in a run that substitutes, also the station the values of
// a substituted stretch are from. With `changes_only`, only the rows whose
// value changed.
class ChangeLog {
 public:
  // Writes the header row.
  ChangeLog(textio::Unit& file, bool subhourly, bool changes_only, bool with_donor);

  // Adds to `rows` the rows of one time step of a stretch.
  void add_rows(std::string& rows, const LoggedStretch& stretch, const LoggedStep& step) const;
  // Rows made by add_rows.
  void put(std::string_view rows);

 private:
  textio::Unit& file_;
  bool subhourly_;
  bool changes_only_;
  bool with_donor_;
};

}  // namespace palbrex::control
