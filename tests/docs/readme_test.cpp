// Keeps README.md true to the program. The console session that the README
// shows is replayed with examples/answers.txt and compared byte for byte;
// the start of the list file that it shows must be the start of the list
// file of that run, and the stretch it shows (the gap across north) must
// stand in that list file as it is. The gap report it shows (and the manual
// page's) is that of the example, and so are its completeness by quarter
// and the quarters of station 23188 before and after the fill. The times it
// says runs took are figures.
//
// Line ends: the program ends every console and list-file line with CR LF;
// the README shows plain lines. The test first checks that every line the
// program wrote ends in CR LF and that no other CR occurs, then drops the CRs
// and compares the rest with the README's bytes. (README lines are read
// without a CR at their end, so a checkout with CR LF line ends also works.)
//
// The typed answers: on a terminal an answer shows where it is typed, at the
// point where the program waits for it. The test finds that point by running
// the program with only the first k answers: it then stops at the read of
// answer k+1 (end of input, status 12), and the console bytes written by
// then are the ones before answer k+1.
//
// Each run happens in a fresh directory laid out like the repository
// (examples/surf.dat, an empty build/), so the relative names of the answers
// work as in the README and nothing is written to the source tree.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;
using palbrex::testing_support::lines_of;
using palbrex::testing_support::Outcome;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::run_binary;

namespace {

const fs::path source_dir = PALBREX_SOURCE_DIR;

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}


// The body of the fenced block that directly follows the line starting with
// `marker`, each line ending in LF; nothing when there is no such block.
std::optional<std::string> block_after(const std::vector<std::string>& readme, const std::string& marker) {
  for (std::size_t i = 0; i + 1 < readme.size(); ++i) {
    if (readme[i].rfind(marker, 0) != 0 || readme[i + 1].rfind("```", 0) != 0) continue;
    std::string body;
    for (std::size_t j = i + 2; j < readme.size(); ++j) {
      if (readme[j] == "```") return body;
      body += readme[j] + "\n";
    }
  }
  return std::nullopt;
}

// CR LF line ends to LF; fails the test if a CR stands anywhere else or a
// line ends in LF alone.
std::string without_cr(const std::string& bytes, const std::string& what) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << what << ": CR not before LF at byte " << i;
      continue;
    }
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << what << ": LF without CR at byte " << i;
    }
    out += bytes[i];
  }
  return out;
}

class Readme : public testing::Test {
 protected:
  void SetUp() override {
    char root_template[] = "/tmp/palbrex-readme-XXXXXX";
    ASSERT_NE(mkdtemp(root_template), nullptr);
    root_ = root_template;
    readme_ = lines_of(read_bytes(source_dir / "README.md"));
    ASSERT_FALSE(readme_.empty()) << "cannot read " << source_dir / "README.md";
    answers_ = read_bytes(source_dir / "examples" / "answers.txt");
    ASSERT_FALSE(answers_.empty());
  }

  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }

  // Runs the program in a fresh copy of the example's layout with `input`
  // on standard input.
  Outcome run(const std::string& input, const std::string& name, const std::vector<std::string>& arguments = {}) {
    fs::path work = root_ / name;
    fs::path scratch = root_ / (name + "-scratch");
    fs::create_directories(work / "examples");
    fs::create_directories(work / "build");
    fs::create_directories(scratch);
    fs::copy_file(source_dir / "examples" / "surf.dat", work / "examples" / "surf.dat");
    write_bytes(root_ / (name + ".stdin"), input);
    fs::path logs = root_ / (name + "-logs");
    fs::create_directories(logs);
    return run_binary(PALBREX_BINARY, work, root_ / (name + ".stdin"), logs, {{"TMP", scratch.string()}}, false, arguments);
  }

  // The list file of the example run, CR LF line ends checked and dropped.
  std::string example_list_file() {
    Outcome full = run(answers_, "full");
    EXPECT_EQ(full.status, 0) << full.err;
    return without_cr(read_bytes(root_ / "full" / "build" / "example-filled.dat.lst"), "list file");
  }

  fs::path root_;
  std::vector<std::string> readme_;
  std::string answers_;
};

TEST_F(Readme, SessionIsTheConsoleOfARealRun) {
  std::optional<std::string> shown = block_after(readme_, "<!-- console of a real run");
  ASSERT_TRUE(shown) << "README.md: no fenced block after a '<!-- console of a real run' line";

  std::vector<std::string> answer_lines = lines_of(answers_);
  Outcome full = run(answers_, "full");
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.err, "");

  // The console as a terminal shows it: the program's lines with each answer
  // where the program waited for it.
  std::string expected;
  std::size_t done = 0;
  std::string given;
  for (std::size_t k = 0; k < answer_lines.size(); ++k) {
    Outcome part = run(given, "answers-" + std::to_string(k));
    EXPECT_EQ(part.status, 12) << "with " << k << " answers: " << part.err;
    ASSERT_EQ(full.out.compare(0, part.out.size(), part.out), 0)
        << "with " << k << " answers the console is not the start of the full run's";
    ASSERT_GE(part.out.size(), done);
    expected += without_cr(full.out.substr(done, part.out.size() - done), "console");
    expected += answer_lines[k] + "\n";
    done = part.out.size();
    given += answer_lines[k] + "\n";
  }
  expected += without_cr(full.out.substr(done), "console");

  EXPECT_EQ(*shown, expected) << "README.md's session differs from a real run; the real console is:\n" << expected;
}

TEST_F(Readme, ListFileIsTheStartOfTheRealOne) {
  std::optional<std::string> shown = block_after(readme_, "<!-- start of the real list file");
  ASSERT_TRUE(shown) << "README.md: no fenced block after a '<!-- start of the real list file' line";
  ASSERT_FALSE(shown->empty());

  std::string list = example_list_file();
  ASSERT_GE(list.size(), shown->size());
  EXPECT_EQ(list.substr(0, shown->size()), *shown)
      << "README.md's list file differs from a real run's; the real one begins:\n"
      << list.substr(0, shown->size());
}

TEST_F(Readme, StretchShownIsInTheRealListFile) {
  std::optional<std::string> shown = block_after(readme_, "<!-- a stretch of the real list file");
  ASSERT_TRUE(shown) << "README.md: no fenced block after a '<!-- a stretch of the real list file' line";
  ASSERT_FALSE(shown->empty());

  std::string list = example_list_file();
  EXPECT_NE(("\n" + list).find("\n" + *shown), std::string::npos)
      << "README.md's stretch is not in the real list file, which is:\n"
      << list;
  // The README speaks of three stretches in the example.
  const std::string separators =
      " --------------------------------------------------\n \n --------------------------------------------------\n";
  std::size_t stretches = 0;
  for (std::size_t at = list.find(separators); at != std::string::npos; at = list.find(separators, at + 1)) ++stretches;
  EXPECT_EQ(stretches, 3U);
}

// A time the README says a run took is a measured figure, not a mark
// left for one.
TEST_F(Readme, RunTimesAreFigures) {
  for (std::size_t i = 0; i < readme_.size(); ++i) {
    const std::string& line = readme_[i];
    for (std::size_t at = line.find(" took "); at != std::string::npos; at = line.find(" took ", at + 1)) {
      std::size_t figure = at + 6;
      EXPECT_TRUE(figure < line.size() && std::isdigit(static_cast<unsigned char>(line[figure])) != 0)
          << "README.md line " << i + 1 << ": no figure after 'took': " << line;
    }
  }
}

TEST_F(Readme, ReportIsTheOutputOfARealRun) {
  std::optional<std::string> shown = block_after(readme_, "<!-- report of the example");
  ASSERT_TRUE(shown) << "README.md: no fenced block after a '<!-- report of the example' line";

  Outcome report = run("", "report", {"--report", "--limit=4", "examples/surf.dat"});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.err, "");
  EXPECT_EQ(*shown, report.out) << "README.md's report differs from a real run's:\n" << report.out;
  EXPECT_TRUE(fs::is_empty(root_ / "report" / "build")) << "the report writes no file";
}

TEST_F(Readme, QuarterlyCompletenessIsTheOutputOfARealRun) {
  std::optional<std::string> shown = block_after(readme_, "<!-- quarterly completeness of the example");
  ASSERT_TRUE(shown) << "README.md: no fenced block after a '<!-- quarterly completeness of the example' line";

  Outcome report = run("", "quarters", {"--report", "--by=quarter", "--format=csv", "examples/surf.dat"});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(*shown, report.out) << "README.md's quarterly report differs from a real run's:\n" << report.out;
}

// The quarters of station 23188 before filling are those of the input's
// report, and after it those of the report of the new file of the example
// run.
TEST_F(Readme, QuartersBeforeAndAfterFillingAreInTheRealReports) {
  Outcome fill = run(answers_, "fill");
  ASSERT_EQ(fill.status, 0) << fill.err;
  for (auto [marker, input] : {std::pair{"<!-- station 23188 before filling", "examples/surf.dat"},
                               {"<!-- station 23188 after filling", "../fill/build/example-filled.dat"}}) {
    std::optional<std::string> shown = block_after(readme_, marker);
    ASSERT_TRUE(shown) << "README.md: no fenced block after a '" << marker << "' line";
    ASSERT_FALSE(shown->empty());
    Outcome report = run("", std::string("report-") + (input[0] == 'e' ? "before" : "after"),
                         {"--report", "--by=quarter", input});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("\nStation 23188\n"), std::string::npos);
    // In the block of station 23188, the first.
    std::string station = report.out.substr(0, report.out.find("\nStation 72519\n"));
    EXPECT_NE(("\n" + station).find("\n" + *shown), std::string::npos)
        << "README.md's block after '" << marker << "' is not in the real report:\n" << report.out;
  }
}

// The body of the .EX block that directly follows the roff comment line
// starting with `marker`, as the page shows it: '-' written "\\-", an empty
// line "\\&"; nothing when there is no such block.
std::optional<std::string> man_block(const std::vector<std::string>& page, const std::string& marker) {
  for (std::size_t i = 0; i + 1 < page.size(); ++i) {
    if (page[i].rfind(marker, 0) != 0 || page[i + 1] != ".EX") continue;
    std::string shown;
    for (std::size_t j = i + 2; j < page.size() && page[j] != ".EE"; ++j) {
      if (page[j] != "\\&") {
        for (std::size_t k = 0; k < page[j].size(); ++k) {
          bool escaped_hyphen = page[j].compare(k, 2, "\\-") == 0;
          shown += escaped_hyphen ? '-' : page[j][k];
          if (escaped_hyphen) ++k;
        }
      }
      shown += '\n';
    }
    return shown;
  }
  return std::nullopt;
}

// The manual page shows the same report, for surf.dat in the current
// directory.
TEST_F(Readme, ManPageReportIsTheOutputOfARealRun) {
  std::vector<std::string> page = lines_of(read_bytes(source_dir / "man" / "palbrex.1"));
  std::optional<std::string> shown = man_block(page, ".\\\" report of the example");
  ASSERT_TRUE(shown) << "man/palbrex.1: no .EX block after a '.\\\" report of the example' line";

  Outcome report = run("", "report", {"--report", "--limit=4", "examples/surf.dat"});
  ASSERT_EQ(report.status, 0) << report.err;
  std::string expected = "Gap inventory of surf.dat, with what hour limit 4 would fill";
  expected += report.out.substr(report.out.find('\n'));
  EXPECT_EQ(*shown, expected) << "man/palbrex.1's report differs from a real run's:\n" << expected;
}

// And station 23188's quarters, from the report by quarter.
TEST_F(Readme, ManPageQuartersAreInTheRealReport) {
  std::vector<std::string> page = lines_of(read_bytes(source_dir / "man" / "palbrex.1"));
  std::optional<std::string> shown = man_block(page, ".\\\" quarters of station 23188");
  ASSERT_TRUE(shown) << "man/palbrex.1: no .EX block after a '.\\\" quarters of station 23188' line";
  ASSERT_FALSE(shown->empty());

  Outcome report = run("", "quarters", {"--report", "--by=quarter", "examples/surf.dat"});
  ASSERT_EQ(report.status, 0) << report.err;
  std::string station = report.out.substr(0, report.out.find("\nStation 72519\n"));
  EXPECT_NE(("\n" + station).find("\n" + *shown), std::string::npos)
      << "man/palbrex.1's quarters are not in the real report:\n" << report.out;
}

// The stretches a whole network's run lists, which README.md and the
// manual page show: each time step by its time line and the stretch's own
// station line.
TEST_F(Readme, NetworkStretchesShownAreInTheRealListFile) {
  Outcome network =
      run("", "network", {"-q", "-s", "all", "-t", "all", "-l", "6", "examples/surf.dat", "build/network-filled.dat"});
  ASSERT_EQ(network.status, 0) << network.err;
  std::string list = "\n" + without_cr(read_bytes(root_ / "network" / "build" / "network-filled.dat.lst"), "list file");

  std::optional<std::string> readme = block_after(readme_, "<!-- stretches of the real list file of the example's");
  ASSERT_TRUE(readme)
      << "README.md: no fenced block after a '<!-- stretches of the real list file of the example's' line";
  std::vector<std::string> page = lines_of(read_bytes(source_dir / "man" / "palbrex.1"));
  std::optional<std::string> man = man_block(page, ".\\\" a stretch of the example's whole network");
  ASSERT_TRUE(man) << "man/palbrex.1: no .EX block after a '.\\\" a stretch of the example's whole network' line";
  for (const std::string& shown : {*readme, *man}) {
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(list.find("\n" + shown), std::string::npos) << "not in the real list file:\n"
                                                          << shown << "\nwhich is:" << list;
  }
}

}  // namespace
