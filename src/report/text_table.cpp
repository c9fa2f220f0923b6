/*
 * Lays out rows in two passes: the first finds the widest cell of each column, the second pads to
 * it. Rows may differ in length.
 */
#include "report/text_table.hpp"

#include <algorithm>

namespace palbrex::report {

void TextTable::add_row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

std::string TextTable::lines(std::size_t indent) const {
  std::vector<std::size_t> widths;
  for (const auto& row : rows_) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows_) {
    std::string line(indent, ' ');
    for (std::size_t c = 0; c < row.size(); ++c) {
      // The width is the column's maximum, so this difference cannot go below zero.
      std::string pad(widths[c] - row[c].size(), ' ');
      if (c == 0) {
        line += row[c] + pad;
      } else {
        line += "  " + pad + row[c];
      }
    }
    // Drops trailing blanks; in a line of blanks only, npos + 1 is 0 and everything goes.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

}  // namespace palbrex::report
