#pragma once

#include <cstdint>

#include "textio/fixed_text.hpp"

namespace palbrex::control {

// The answers of the dialogue, set once and kept for the whole run.
struct RunSettings {
  textio::FixedText<80> input_name;
  textio::FixedText<80> output_name;
  textio::FixedText<80> list_name;
  std::int32_t stn_id = 0;
  std::int32_t hour_limit = 0;
  std::int32_t var_type = 0;
};

}  // namespace palbrex::control
