#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gapfill/fill_rules.hpp"

namespace palbrex::control {

// The answers of the run, from the dialogue or the command line, set once
// and kept for the whole run. Names are as given, trailing blanks cut.
struct RunSettings {
  std::string input_name;
  std::string output_name;
  std::string list_name;
  std::string log_name;               // empty: no change log
  bool log_changes_only = false;      // the log's rows of values changed only
  std::vector<std::int32_t> stn_ids;  // empty: every station of the header
  std::vector<std::int32_t> var_types;
  std::int32_t hour_limit = 0;       // as answered or given for every variable
  std::string limit_text;            // the limits as given when they differ by variable; else empty
  std::string substitute_text;       // --substitute as given; empty without it
  gapfill::FillRules rules;          // per variable, with substitution when asked for

  // Whether --substitute was given, with 0 too: the run's files then tell
  // of substitution (the change log's donor column, the list file's totals,
  // the summary line's count), whatever it substituted.
  [[nodiscard]] bool substitution_asked() const { return !substitute_text.empty(); }
};

}  // namespace palbrex::control
