// Built by the tests, once per layout: a sound layout compiles, and each
// malformed one must stop the build at the format's own check.

#include "textio/format.hpp"

#if LAYOUT == 0
constexpr palbrex::textio::Format layout{"(1X,F8.3,1X,I4)"};
#elif LAYOUT == 1
constexpr palbrex::textio::Format layout{"(F8)"};  // no decimals
#elif LAYOUT == 2
constexpr palbrex::textio::Format layout{"(F500.400)"};  // wider than the F editor takes
#elif LAYOUT == 3
constexpr palbrex::textio::Format layout{"(I4,)"};  // a trailing comma
#elif LAYOUT == 4
constexpr palbrex::textio::Format layout{"('abc)"};  // unterminated text
#elif LAYOUT == 5
constexpr palbrex::textio::Format layout{"(49I1)"};  // more descriptors than a format holds
#else
#error "LAYOUT names the layout to build"
#endif

int main() { return static_cast<int>(layout.descriptors().size()); }
