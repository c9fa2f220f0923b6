#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "textio/number_scan.hpp"

namespace palbrex::surfdat {

// The values of one line that holds nothing but numbers separated by blanks
// or tabs. Each reads as the general free-format rules read it, by the same
// scan; a line with anything else (commas, slashes, repeat counts, quotes,
// a value that is no number or out of range) is left to the general rules.
class PlainValues {
 public:
  explicit PlainValues(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

  // The next value; false when there is none or it is not plain (`value`
  // may then hold anything).
  bool next(std::int32_t& value) {
    skip_blanks();
    return at_ < end_ && taken(textio::scan_integer(at_, end_, separates, value));
  }
  bool next(float& value) {
    skip_blanks();
    return at_ < end_ && taken(textio::scan_real(at_, end_, separates, value, spare_));
  }
  // Whether only blanks and tabs are left.
  bool at_end() {
    skip_blanks();
    return at_ == end_;
  }

 private:
  // Only blanks and tabs separate: after a value, a comma or a slash means
  // more than blank separation, and the scan refuses it.
  static bool separates(char c) { return c == ' ' || c == '\t'; }
  void skip_blanks() {
    while (at_ < end_ && separates(*at_)) ++at_;
  }
  bool taken(textio::NumberScan found) {
    if (found.fault != textio::NumberFault::none) return false;
    at_ = found.stop;
    return true;
  }

  const char* at_;
  const char* end_;
  std::string spare_;  // for a real's exponent rewritten
};

// The values of a station line that holds exactly those, in file order.
bool read_station_values(std::string_view line, StationObs& obs);

}  // namespace palbrex::surfdat
