#pragma once

#include "control/run_settings.hpp"
#include "control/run_setup.hpp"
#include "control/stretch_account.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

// The body of the run: copies the header, then every time step, handing
// each one whose chosen value is missing to gap filling, until the input
// ends. A refused header is noticed on `notice_out`.
StretchTally record_scan(const RunSettings& settings, RunFiles& files, textio::Unit& notice_out);

}  // namespace palbrex::control
