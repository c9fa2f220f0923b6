// What the gap report says a fill would do, against what fills do: for
// generated files with gaps in every variable (at the first time step, open
// at the end, wind with direction 9999 at an end), and every hour limit
// 1-10 (some time steps cut short by a slash), the report's fillable gaps
// and time steps equal the filled values in the change log of the fill of
// each station and variable, and its left gaps and time steps equal those of
// the fill's summary line.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::lines_of;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::run_binary;

namespace {

constexpr int max_limit = 10;
const std::vector<std::string> variables = {"wind", "temperature", "humidity", "clouds", "pressure"};
// The value of each variable that decides a gap, and its place among a
// station's eight values.
const std::vector<std::pair<std::string, int>> tested = {
    {"wind_speed", 0}, {"temperature", 4}, {"rel_humidity", 5}, {"cloud_cover", 3}, {"pressure", 6}};

struct Figures {
  std::int64_t filled_gaps = 0, filled_steps = 0, left_gaps = 0, left_steps = 0;
  bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << f.filled_gaps << " filled (" << f.filled_steps << "), " << f.left_gaps << " left (" << f.left_steps
             << ")";
}

// A file of `steps` time steps for `ids`, each value missing in runs of
// random length; some runs start at the first time step or reach the end,
// and some present wind speeds come with a missing direction.
// In the written layout (fixed columns, as the program writes them), or as
// free-format values.
std::string generated_file(std::mt19937& rng, bool subhourly, bool written_layout, const std::vector<int>& ids,
                           int steps) {
  std::ostringstream f;
  f << "SURF.DAT        " << (subhourly ? "2.1             " : "2.0             ") << "generated\n"
    << "   1\ngaps everywhere\nNONE\n";
  if (subhourly) f << "UTC+0000\n  2010 1 0 0 2010 2 0 0 " << ids.size() << "\n";
  if (!subhourly) f << "  2010 1 0 2010 2 0 0 " << ids.size() << "\n";
  for (int id : ids) f << id << " ";
  f << "\n";
  std::uniform_real_distribution<double> unit(0, 1);
  // missing[s][slot][t]
  std::vector<std::vector<std::vector<bool>>> missing(ids.size(), std::vector<std::vector<bool>>(8));
  for (auto& station : missing) {
    for (int slot = 0; slot < 8; ++slot) {
      auto& m = station[static_cast<std::size_t>(slot)];
      m.assign(static_cast<std::size_t>(steps), false);
      bool from_start = unit(rng) < 0.3;
      bool to_end = unit(rng) < 0.3;
      for (int t = 0; t < steps;) {
        bool open = (t == 0 && from_start) || (t > 0 && unit(rng) < 0.06);
        if (!open) {
          ++t;
          continue;
        }
        int length = 1;
        while (unit(rng) < 0.75 && length < 14) ++length;
        for (int k = 0; k < length && t < steps; ++k) m[static_cast<std::size_t>(t++)] = true;
        ++t;
      }
      if (to_end) {
        for (int t = steps - 1 - static_cast<int>(unit(rng) * 5); t < steps; ++t) m[static_cast<std::size_t>(t)] = true;
      }
    }
  }
  for (int t = 0; t < steps; ++t) {
    if (subhourly) {
      int b = t * 1800;
      int e = b + 1800;
      f << 2010 << " " << 1 + b / 86400 << " " << (b % 86400) / 3600 << " " << b % 3600 << " " << 2010 << " "
        << 1 + (e - 1) / 86400 << " " << ((e - 1) % 86400) / 3600 << " " << (e - 1) % 3600 + 1 << "\n";
    } else {
      f << 2010 << " " << 1 + t / 24 << " " << t % 24 << "\n";
    }
    for (std::size_t s = 0; s < ids.size(); ++s) {
      auto miss = [&](int slot) { return missing[s][static_cast<std::size_t>(slot)][static_cast<std::size_t>(t)]; };
      double speed = 1 + unit(rng) * 8;
      double dir = 1 + unit(rng) * 359;
      if (!miss(0) && unit(rng) < 0.1) dir = 9999;
      double reals[] = {miss(0) ? 9999.0 : speed, miss(0) || miss(1) ? 9999.0 : dir,
                        miss(4) ? 9999.0 : 270 + unit(rng) * 20, miss(6) ? 9999.0 : 990 + unit(rng) * 30};
      int integers[] = {miss(2) ? 9999 : 100, miss(3) ? 9999 : static_cast<int>(unit(rng) * 10),
                        miss(5) ? 9999 : 40 + static_cast<int>(unit(rng) * 60), 0};
      char line[80];
      std::snprintf(line, sizeof line,
                    written_layout ? " %8.3f %8.3f %4d %4d %8.3f %4d %8.3f %4d\n" : " %g %g %d %d %g %d %g %d\n",
                    reals[0], reals[1], integers[0], integers[1], reals[2], integers[2], reals[3], integers[3]);
      // Now and then a free-format time step stops after a few values of its
      // last station with a slash: the others keep those of the time step
      // before.
      if (!written_layout && s + 1 == ids.size() && unit(rng) < 0.1) {
        std::istringstream words(line);
        std::string kept;
        std::string word;
        for (int k = static_cast<int>(unit(rng) * 8); k > 0 && words >> word; --k) kept += " " + word;
        std::snprintf(line, sizeof line, "%s /\n", kept.c_str());
      }
      f << line;
    }
  }
  return f.str();
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

class ReportAgainstFill : public testing::TestWithParam<std::tuple<bool, unsigned>> {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "scratch");
    std::ofstream(root_ / "stdin").close();
  }

  palbrex::testing_support::Outcome run(const std::vector<std::string>& arguments) {
    return run_binary(PALBREX_BINARY, root_, root_ / "stdin", root_, {{"TMP", (root_ / "scratch").string()}}, false,
                      arguments);
  }

  palbrex::testing_support::TempDir dir_{"palbrex-report-fill"};
  fs::path root_ = dir_.path();
};

TEST_P(ReportAgainstFill, FillableAndLeftCountsAreWhatTheFillDoes) {
  auto [subhourly, seed] = GetParam();
  std::mt19937 rng(seed);
  const std::vector<int> ids = {101, 202, 303};
  // Seed 2 in the written layout, whose lines the report reads as text.
  std::ofstream(root_ / "in.dat", std::ios::binary) << generated_file(rng, subhourly, seed == 2, ids, 240);

  for (int limit = 1; limit <= max_limit; ++limit) {
    auto report = run({"--report", "--limit=" + std::to_string(limit), "--format=csv", "in.dat"});
    ASSERT_EQ(report.status, 0) << report.err;
    std::vector<std::string> rows = lines_of(report.out);
    ASSERT_EQ(rows.size(), 1 + ids.size() * variables.size());
    for (std::size_t s = 0; s < ids.size(); ++s) {
      for (std::size_t v = 0; v < variables.size(); ++v) {
        std::vector<std::string> row = fields_of(rows[1 + s * variables.size() + v]);
        ASSERT_EQ(row.size(), 21U);
        ASSERT_EQ(row[0], std::to_string(ids[s]));
        ASSERT_EQ(row[1], variables[v]);
        Figures reported{std::stoll(row[17]), std::stoll(row[18]), std::stoll(row[19]), std::stoll(row[20])};
        EXPECT_EQ(reported.filled_gaps + reported.left_gaps, std::stoll(row[6]));
        EXPECT_EQ(reported.filled_steps + reported.left_steps, std::stoll(row[4]));

        auto fill = run({"--station=" + std::to_string(ids[s]), "--limit=" + std::to_string(limit),
                         "--variable=" + variables[v], "--log=out.csv", "in.dat", "out.dat"});
        ASSERT_EQ(fill.status, 0) << fill.err;
        Figures done;
        for (const std::string& line : lines_of(read_bytes(root_ / "out.csv"))) {
          std::vector<std::string> col = fields_of(line);
          if (col.size() != 13 || col[6] != tested[v].first || col[9] != "yes") continue;
          ++(col[11] == "missing" ? done.filled_steps : done.filled_gaps);  // the closing step ends each filled gap
        }
        std::smatch left;
        ASSERT_TRUE(std::regex_search(fill.err, left, std::regex(R"(, (\d+) left as they were \((\d+) time step)")))
            << fill.err;
        done.left_gaps = std::stoll(left[1]);
        done.left_steps = std::stoll(left[2]);
        EXPECT_EQ(reported, done) << variables[v] << " at station " << ids[s] << ", limit " << limit;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedFiles, ReportAgainstFill, testing::Combine(testing::Bool(), testing::Values(1U, 2U)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "subhourly" : "hourly") + "_seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
