// One run that fills many series against the single runs it stands for, on
// generated files (see many_series/merge_property.py).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

TEST(ManySeries, OutputIsTheFieldByFieldMergeOfTheSingleRuns) {
  palbrex::testing_support::TempDir dir("palbrex-many-series");
  const fs::path& root = dir.path();
  fs::path source = PALBREX_SOURCE_DIR;
  std::string command = "python3 '" + (source / "tests/e2e/many_series/merge_property.py").string() + "' '" +
                        PALBREX_BINARY + "' '" + (source / "bench/gen_surfdat.py").string() + "' '" + root.string() +
                        "' > '" + (root / "report").string() + "' 2>&1";
  int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << palbrex::testing_support::read_bytes(root / "report");
}
