#pragma once

#include <cstdint>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "textio/number_text.hpp"

namespace palbrex::surfdat {

// The values of one line that holds nothing but plain numbers (an optional
// sign, decimal digits, for a real an optional point) separated by blanks
// or tabs. Such a value reads as the general free-format rules read it, by
// the same conversions; a line with anything else (commas, slashes, repeat
// counts, quotes, exponents, too many digits) is left to the general rules.
class PlainValues {
 public:
  explicit PlainValues(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

  // The next value; false when there is none or it is not plain (`value`
  // may then hold anything).
  bool next(std::int32_t& value) {
    skip_blanks();
    return at_ < end_ && ends_value(textio::scan_plain_integer(at_, end_, value));
  }
  bool next(float& value) {
    skip_blanks();
    return at_ < end_ && ends_value(textio::scan_plain_real(at_, end_, value));
  }
  // Whether only blanks and tabs are left.
  bool at_end() {
    skip_blanks();
    return at_ == end_;
  }

 private:
  void skip_blanks() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\t')) ++at_;
  }
  // After a value: it must end at a blank, a tab or the line end (a comma
  // or a slash after it means more than blank separation).
  bool ends_value(const char* stop) {
    if (stop == nullptr || (stop < end_ && *stop != ' ' && *stop != '\t')) return false;
    at_ = stop;
    return true;
  }

  const char* at_;
  const char* end_;
};

// The eight values of a station line that holds exactly those, in
// StationObs order.
bool read_station_values(std::string_view line, StationObs& obs);

}  // namespace palbrex::surfdat
