#pragma once

#include <cstdint>
#include <string_view>

namespace palbrex::textio {

// The widest Iw and Fw.d fields the editors take; their buffers are sized
// from it, and a format with a wider one does not build.
inline constexpr int max_number_width = 64;

// Whether the editors must write the blanks before a value, or find the
// field blank already (the record writer blanks its lines in wide strokes).
enum class Field { unwritten, blank };

// Each editor writes exactly w characters (or only those after the blanks)
// and returns true, or returns false when the value does not fit the field;
// the field then holds nothing to keep.

// Iw: the value right-justified in w columns.
bool edit_integer(char* field, int width, std::int32_t value, Field field_state = Field::unwritten);

// Fw.d: the exact single-precision value rounded to d decimals (halves to
// the even digit), right-justified in w columns, at most 9 significant
// digits taken from the value; not finite values fit no field.
bool edit_real(char* field, int width, int decimals, float value, Field field_state = Field::unwritten);

// Fw.d through the general decimal conversion alone; edit_real takes an
// exact shortcut for the fields it can, and must agree with this.
bool edit_real_general(char* field, int width, int decimals, float value);

// Aw (width > 0): a longer text is cut to its first w characters, a shorter
// one right-justified in the field, which must be blank already. A (width
// 0) has no editor: the text is copied as it is.
void edit_text(char* field, int width, std::string_view text);

}  // namespace palbrex::textio
