#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The change log: a CSV file (LF line ends, a header row) with one row per
// value that a fill owns, in every time step of every stretch handled, the
// old and the new value written as the output's layout writes them.
class ChangeLog {
 public:
  // Writes the header row.
  explicit ChangeLog(textio::Unit& file);

  // Adds to `rows` the rows of one time step of a stretch, for the station
  // at 0-based position `s` whose ID is `stn_id`.
  static void add_rows(std::string& rows, const surfdat::Variable& variable, std::int32_t stn_id, std::size_t s,
                       bool subhourly, const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written,
                       bool filled);
  // Rows made by add_rows.
  void put(std::string_view rows);

 private:
  textio::Unit& file_;
};

}  // namespace palbrex::control
