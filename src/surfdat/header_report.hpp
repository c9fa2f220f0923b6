#pragma once

#include "textio/unit.hpp"

namespace palbrex::surfdat {

// Ends the run after a header error whose report is in the list file: the
// console notice, then a stop that closes and cuts every file with the
// status of a failed run.
[[noreturn]] void stop_after_report(textio::Unit& console_out);

}  // namespace palbrex::surfdat
