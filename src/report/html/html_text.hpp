#pragma once

#include <string>
#include <string_view>

namespace palbrex::report {

// Text made safe inside an HTML element or a quoted attribute.
std::string html_escaped(std::string_view text);

}  // namespace palbrex::report
