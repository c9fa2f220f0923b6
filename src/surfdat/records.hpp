#pragma once

#include <cstdint>
#include <string_view>

#include "surfdat/surf_record.hpp"
#include "textio/unit_fwd.hpp"

namespace palbrex::surfdat {

// Reads the next time step with one free-format read: the time fields (3 for
// hourly files, 8 for sub-hourly ones), then the eight values of each
// station in turn, from as many lines as they take. end_of_file becomes 1
// when the file ends before the time step is complete, else 0. Values the
// read leaves out (a slash, a null value) keep those of `before`, the time
// step read last, when it is given and held elsewhere; otherwise those the
// record had.
void rds(const StepLayout& layout, textio::Unit& file, SurfRecord& record, std::int32_t& end_of_file,
         const SurfRecord* before = nullptr);

// Writes one time step: the time line, then one line per station. Returns
// the text written, which stays in the file's buffer until its next write
// (the file must not write out every statement, as the console does).
std::string_view wrs(const StepLayout& layout, textio::Unit& file, const SurfRecord& record);

}  // namespace palbrex::surfdat
