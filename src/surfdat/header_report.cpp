/*
 * Frames a header error report: the caller writes its own detail lines between the two calls, and
 * the second puts the notice on the console before its throw leaves.
 */
#include "surfdat/header_report.hpp"

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"

namespace palbrex::surfdat {

namespace {

constexpr textio::Format console_notice{"(1X,'ERROR in PALBREX run - see PALBREX.LST file')"};

}  // namespace

void begin_report(textio::Unit& list, std::string_view title) {
  textio::write_free(list);
  textio::write_free(list, title);
}

void stop_after_report(textio::Unit& console_out) {
  textio::write_fixed(console_out, console_notice);
  throw textio::HeaderRefused();
}

}  // namespace palbrex::surfdat
