#pragma once

#include <cstdint>
#include <string_view>

#include "textio/unit_fwd.hpp"

namespace palbrex::textio {

// One free-format output statement: its items make one line that starts with
// a blank. Texts are written at their full length; an integer in its
// shortest form is followed by one blank, and one blank separates a text
// from an integer after it; a blank left at the end after an integer is
// dropped. A statement with no items writes a line of one blank.
class FreeWriter {
 public:
  explicit FreeWriter(Unit& unit);
  FreeWriter(const FreeWriter&) = delete;
  FreeWriter& operator=(const FreeWriter&) = delete;

  FreeWriter& operator<<(std::int32_t value);
  FreeWriter& operator<<(std::string_view text);

  void finish();

 private:
  enum class Last { nothing, text, integer };

  Unit& unit_;
  Last last_ = Last::nothing;
};

template <class... Items>
void write_free(Unit& unit, const Items&... items) {
  FreeWriter writer(unit);
  ((writer << items), ...);
  writer.finish();
}

}  // namespace palbrex::textio
