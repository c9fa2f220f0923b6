/*
 * Writes each item to the unit as it arrives; last_ remembers the kind of the item before, which
 * decides whether a blank goes between them.
 */
#include "textio/free_write.hpp"

#include <charconv>

#include "textio/unit.hpp"

namespace palbrex::textio {

FreeWriter::FreeWriter(Unit& unit) : unit_(unit) { unit_.put(" "); }

FreeWriter& FreeWriter::operator<<(std::int32_t value) {
  // The blank after an earlier integer, or between a text and this integer.
  if (last_ != Last::nothing) unit_.put(" ");
  // Eleven characters at most, so std::to_chars has room for every value.
  char buffer[12];  // "-2147483648"
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  unit_.put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  last_ = Last::integer;
  return *this;
}

FreeWriter& FreeWriter::operator<<(std::string_view text) {
  if (last_ == Last::integer) unit_.put(" ");
  unit_.put(text);
  last_ = Last::text;
  return *this;
}

void FreeWriter::finish() {
  unit_.end_line();
  unit_.end_statement();
}

}  // namespace palbrex::textio
