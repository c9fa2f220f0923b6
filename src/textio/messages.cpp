/*
 * Holds the wording and exit status of each diagnostic and fills values into the wording. One
 * constant table is indexed directly by the numeric value of a Message, so its row order is a
 * contract, which is checked at compile time. compose fetches its pattern through message_text and
 * builds a new string from it; nothing here changes at run time.
 */
#include "textio/messages.hpp"

#include <array>

#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

// A new Message needs its row at the same position as in the enum, and the array size raised with
// it. A size larger than the rows given leaves value-initialized rows, whose message is 0
// (end_of_file), and the order check then fails to compile. Values are filled in by position, so
// rewording a text must keep the order of its "{}" marks or change the callers too.
constexpr std::array<MessageText, 33> table = {{
    {Message::end_of_file, exit_system, "end of file met by a read"},
    {Message::end_of_file_asking_name, exit_system, "end of file met by a read, while asking for the name of unit {}"},
    {Message::end_of_file_inside_quote, exit_system, "end of file met by a read, inside a quoted text"},
    {Message::end_of_file_held_step, exit_system, "end of file met by a read, reading back a held time step"},
    {Message::end_of_file_listed_step, exit_system, "end of file met by a read, reading back a listed time step"},
    {Message::end_of_file_logged_rows, exit_system, "end of file met by a read, reading back change-log rows"},
    {Message::system_call, exit_system, "{} [{}, errno {}]"},
    {Message::old_file_missing, exit_bad_value, "file not found, but opened with status 'old'"},
    {Message::name_not_usable, exit_bad_value, "file name not usable"},
    {Message::same_file_twice, exit_bad_value, "the file is already open as unit {} ('{}'); one file cannot be both"},
    {Message::bad_character, exit_conversion, "invalid character {} in {}"},
    {Message::no_digits, exit_conversion, "{} without digits"},
    {Message::integer_out_of_range, exit_bad_value, "integer value out of the 32-bit range"},
    {Message::real_out_of_range, exit_bad_value, "real value out of the single-precision range"},
    {Message::repeat_count, exit_bad_value, "malformed repeat count"},
    {Message::quoted_for_number, exit_conversion, "quoted text read for a numeric item"},
    {Message::value_too_wide, exit_bad_value, "the value {} does not fit its field {}"},
    {Message::filled_value_is_missing, exit_bad_value,
     "the {} worked out for station {} at the time step {} is 9999, which reads as missing"},
    {Message::invalid_operation, exit_arithmetic, "invalid floating-point operation"},
    {Message::floating_overflow, exit_arithmetic, "floating overflow exception"},
    {Message::integer_overflow, exit_arithmetic, "integer overflow"},
    {Message::not_enough_memory, exit_system, "not enough memory to go on"},
    {Message::format_fault, exit_system, "program fault: {} in the format {}"},
    {Message::text_item_too_long, exit_system, "program fault: a text item of {} characters read free-format, over {}"},
    {Message::header_refused, exit_program_error, "the input header was refused: {}; the report is in the list file '{}'"},
    {Message::end_of_file_in_time_step, exit_system, "end of file met by a read, before the time step was complete"},
    {Message::header_too_long_to_read_again, exit_system,
     "a header longer than {} bytes cannot be read twice from a pipe; name the stations with --station"},
    {Message::no_line_in_file, 0, "the file holds no line"},
    {Message::after_last_line, 0, "after line {}, the last of the file"},
    {Message::at_value, 0, "at line {}, column {}, in the value \"{}\""},
    {Message::unit_number, 0, " (unit {}"},
    {Message::unit_file, 0, ", file '{}'"},
    {Message::unit_end, 0, ")"},
}};

constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].message) != i) return false;
  }
  return true;
}
static_assert(in_enum_order(), "the message table follows the order of Message");

}  // namespace

// No search: the enum value is the row index. The reference is to static storage, so it stays
// valid after the call.
const MessageText& message_text(Message message) { return table[static_cast<std::size_t>(message)]; }

std::string compose(Message message, std::initializer_list<std::string_view> values) {
  std::string_view text = message_text(message).text;
  std::string out;
  const std::string_view* value = values.begin();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t mark = text.find("{}", at);
    // Without a further mark, npos - at exceeds what is left and substr clamps it, so the tail is
    // copied whole before the loop ends.
    out.append(text.substr(at, mark - at));
    if (mark == std::string_view::npos) break;
    // A mark with no value left is dropped from the output, and surplus values are ignored.
    if (value != values.end()) out.append(*value++);
    // Resumes in the pattern behind the mark, so a "{}" inside a value is not itself replaced. For
    // " (unit {}" with "7", mark is 7 and at becomes 9, the text's size, giving " (unit 7".
    at = mark + 2;
  }
  return out;
}

}  // namespace palbrex::textio
