/*
 * Sends each detail of a refused header to the list file as it arrives and gathers the same
 * details into one line, which the closing throw carries.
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

HeaderReport::HeaderReport(textio::Unit& list, std::string_view title) : list_(list), why_(title) {
  textio::write_free(list_);
  textio::write_free(list_, "PROCHD:  " + std::string(title));
}

void HeaderReport::reason(std::string_view text, std::int32_t value) {
  textio::write_free(list_, text, value);
  why_ += " (" + std::string(text) + std::to_string(value) + ")";
}

// Only the copy in why_ loses its trailing blanks. For an all-blank value find_last_not_of gives
// npos, and npos + 1 wraps to 0, so no value text is added.
void HeaderReport::reason(std::string_view text, std::string_view value) {
  textio::write_free(list_, text, value);
  why_ += " (" + std::string(text) + textio::printable(value.substr(0, value.find_last_not_of(' ') + 1)) + ")";
}

void HeaderReport::stop(textio::Unit& console_out) const {
  textio::write_fixed(console_out, console_notice);
  throw textio::HeaderRefused(why_);
}

}  // namespace palbrex::surfdat
