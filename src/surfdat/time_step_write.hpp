#pragma once

#include <cstdint>

#include "surfdat/surf_record.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

// The fast path of wrs: the time step's lines built in place, a held
// station line copied as it is, every other field by the same Iw and Fw.d
// conversions the formats use. Returns the text written, in the file's
// buffer; nothing, having written nothing, when a value does not fit its
// field: the general rules decide what then happens.
std::string_view write_time_step_fast(const StepLayout& layout, textio::Unit& file, const SurfRecord& record);

// What becomes of a field whose value does not fit it.
enum class Misfit {
  fail,   // the text holds nothing to keep
  blank,  // the field is left blank, the rest of the text kept
};

// The same lines, CR LF ended, at `text` (time_step_width bytes); false
// when a value does not fit its field.
bool format_time_step(char* text, const StepLayout& layout, const SurfRecord& record, Misfit misfit = Misfit::fail);

}  // namespace palbrex::surfdat
