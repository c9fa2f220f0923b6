#pragma once

#include <string>
#include <vector>

namespace palbrex::report {

// Rows of cells laid out in aligned columns: the first column to the left,
// the others to the right, two blanks between columns.
class TextTable {
 public:
  void add_row(std::vector<std::string> cells);
  // The lines, each after `indent` and ending in LF.
  [[nodiscard]] std::string lines(std::size_t indent) const;
  [[nodiscard]] const std::vector<std::vector<std::string>>& rows() const { return rows_; }

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace palbrex::report
