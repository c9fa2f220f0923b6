#pragma once

#include "control/run_settings.hpp"
#include "control/run_setup.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::control {

// The body of the run: copies the header, then every time step, handing
// each one whose chosen value is missing to gap filling, until the input
// ends.
void record_scan(const RunSettings& settings, RunFiles& files, textio::Unit& console_out);

}  // namespace palbrex::control
