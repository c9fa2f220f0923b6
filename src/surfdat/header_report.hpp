#pragma once

#include <string_view>

#include "textio/unit_fwd.hpp"

namespace palbrex::surfdat {

// Starts a report in the list file: an empty record, then the record that
// names the routine and the error, such as "PROCHD:  Invalid Station ID".
void begin_report(textio::Unit& list, std::string_view title);

// Ends the run after a header error whose report is in the list file: the
// console notice, then a stop (textio::HeaderRefused) that closes and cuts
// every file with the status of a failed run.
[[noreturn]] void stop_after_report(textio::Unit& console_out);

}  // namespace palbrex::surfdat
