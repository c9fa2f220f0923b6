#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/unit_fwd.hpp"

namespace palbrex::surfdat {

// The report of a refused header in the list file, free-format records: an
// empty record, the record that names the routine and the error, such as
// "PROCHD:  Invalid Station ID", then the details, among them the one that
// says why ("Requested station ID =  999").
class HeaderReport {
 public:
  HeaderReport(textio::Unit& list, std::string_view title);

  // The record that says why: `text` and `value`.
  void reason(std::string_view text, std::int32_t value);
  void reason(std::string_view text, std::string_view value);

  // Ends the run: the console notice, then a stop (textio::HeaderRefused)
  // that closes and cuts every file with the status of a failed run and
  // says why in one line, "Invalid Station ID (Requested station ID = 999)".
  [[noreturn]] void stop(textio::Unit& console_out) const;

 private:
  textio::Unit& list_;
  std::string why_;
};

}  // namespace palbrex::surfdat
