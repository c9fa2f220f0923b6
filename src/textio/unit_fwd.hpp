#pragma once

// The name of a numbered file, for code that only passes one on; its buffers
// are in unit.hpp.

namespace palbrex::textio {

class Unit;

// The file numbers of the run; diagnostics name files by them.
namespace unit_no {
inline constexpr int error_out = 0;
inline constexpr int console_in = 5;
inline constexpr int console_out = 6;
inline constexpr int list = 7;
inline constexpr int input = 9;
inline constexpr int output = 10;
inline constexpr int change_log = 11;
inline constexpr int scratch = 101;
}  // namespace unit_no

}  // namespace palbrex::textio
