#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace palbrex::textio {

// Every text a diagnostic can hold. The texts are in one table
// (messages.cpp); "{}" in a text stands for a value filled in when the
// diagnostic is made, in order.
enum class Message {
  // The first line: the condition.
  end_of_file,
  end_of_file_asking_name,
  end_of_file_inside_quote,
  end_of_file_held_step,
  end_of_file_listed_step,
  end_of_file_logged_rows,
  system_call,
  old_file_missing,
  name_not_usable,
  same_file_twice,
  bad_character,
  no_digits,
  integer_out_of_range,
  real_out_of_range,
  repeat_count,
  quoted_for_number,
  value_too_wide,
  filled_value_is_missing,
  invalid_operation,
  floating_overflow,
  integer_overflow,
  not_enough_memory,
  format_fault,
  text_item_too_long,
  header_refused,
  end_of_file_in_time_step,
  header_too_long_to_read_again,
  // The lines after it: where the run stopped.
  no_line_in_file,
  after_last_line,
  at_value,
  // The parts of the first line that name the unit.
  unit_number,
  unit_file,
  unit_end,
};

struct MessageText {
  Message message;
  int status;  // the exit status of a run ended by it; 0 for the lines after the first
  std::string_view text;
};

[[nodiscard]] const MessageText& message_text(Message message);

// The text of `message` with its "{}" replaced by `values`, in order.
[[nodiscard]] std::string compose(Message message, std::initializer_list<std::string_view> values = {});

}  // namespace palbrex::textio
