#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
};

// What every row of one stretch says of it.
struct LoggedStretch {
  const surfdat::Variable* variable = nullptr;
  std::int32_t stn_id = 0;
  bool filled = false;
};

// The change log: a CSV file (LF line ends, a header row) with one row per
// value that a fill owns, in every time step of every stretch handled, the
// old and the new value as the output's layout writes them.
class ChangeLog {
 public:
  // Writes the header row.
  ChangeLog(textio::Unit& file, bool subhourly);

  // Adds to `rows` the rows of one time step of a stretch.
  void add_rows(std::string& rows, const LoggedStretch& stretch, const LoggedStep& step) const;
  // Rows made by add_rows.
  void put(std::string_view rows);

 private:
  textio::Unit& file_;
  bool subhourly_;
};

}  // namespace palbrex::control
