// Completeness by period on generated networks, against the file itself and
// across the report's forms (see report_periods/period_property.py).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

TEST(ReportPeriods, RowsAreTheFilesCountsAddUpAndEveryFormAgrees) {
  palbrex::testing_support::TempDir dir("palbrex-report-periods");
  const fs::path& root = dir.path();
  fs::path source = PALBREX_SOURCE_DIR;
  // Debian's Python, whose pandas the script uses (python3-pandas).
  std::string command = "/usr/bin/python3 '" + (source / "tests/e2e/report_periods/period_property.py").string() +
                        "' '" + PALBREX_BINARY + "' '" + (source / "bench/gen_surfdat.py").string() + "' '" +
                        root.string() + "' > '" + (root / "report").string() + "' 2>&1";
  int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << palbrex::testing_support::read_bytes(root / "report");
}
