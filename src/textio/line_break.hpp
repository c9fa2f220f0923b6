#pragma once

namespace palbrex::textio {

// The first CR or LF in [begin, end), or end when there is none: one pass
// finds both where a line ends and where its text ends.
const char* find_line_break(const char* begin, const char* end);

}  // namespace palbrex::textio
