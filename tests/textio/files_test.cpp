#include "textio/files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "textio/free_read.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"
#include "textio_test_support.hpp"

namespace palbrex::textio {
namespace {

using test::exists;
using test::read_bytes;
using test::shown;
using test::TempDir;
using test::unit_holding;
using test::write_bytes;

// Console units over temporary files: typed lines in, prompts out.
struct TestConsole {
  TempDir dir;
  std::string out_path;
  std::unique_ptr<Unit> in;
  std::unique_ptr<Unit> out;

  explicit TestConsole(const std::string& typed = "", std::size_t window = Unit::block_size) {
    in = unit_holding(dir, typed, unit_no::console_in, nullptr, window);
    out = unit_holding(dir, "", unit_no::console_out, &out_path);
  }
  Console console() { return {*in, *out}; }
  std::string shown_prompts() {
    out->close();
    return read_bytes(out_path);
  }
};

std::unique_ptr<Unit> open_file(int number, const std::string& name, OpenStatus status, TestConsole& console) {
  return open_named(number, name, status, console.console(), {});
}

// The run end that `body` throws, if any.
template <class Body>
std::optional<RunEnd> run_end_of(Body&& body) {
  try {
    body();
  } catch (const RunEnd& end) {
    return end;
  }
  return std::nullopt;
}

std::vector<std::string> all_lines(Unit& unit) {
  std::vector<std::string> lines;
  std::string_view line;
  while (unit.read_line(line)) lines.emplace_back(line);
  return lines;
}

// -------------------------------------------------------------- names

TEST(FileNames, UsableNames) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {"/tmp/x", true}, {"a/b", true},     {"surf.dat", true},
      {"a b", true},    {" lead/x", true}, {"a\\b", true},
      {"a /b", false},                                       // a slash after a blank
      {"a \\b", false}, {" /x", false},    {"a//b", false},  // a slash followed by a slash
      {"a\\/b", false}, {"dir/", false},                     // a slash at the end
      {"x\\", false},   {"/", false},      {std::string("a\0b", 3), false},
  };
  for (const auto& [name, usable] : rows) {
    EXPECT_EQ(usable_name(name), usable) << '"' << shown(name) << '"';
  }
}

TEST(FileNames, OpenedNameDropsTrailingBlanksOnly) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"out.dat", "out.dat"}, {"out.dat   ", "out.dat"}, {"  out.dat  ", "  out.dat"}, {"a b  ", "a b"}, {"   ", ""},
      {"x\t ", "x\t"},
  };
  for (const auto& [given, name] : rows) {
    EXPECT_EQ(opened_name(given), name) << '"' << given << '"';
  }
}

// ---------------------------------------------------------- lines in

TEST(UnitLines, LineContentStopsAtTheFirstCarriageReturnOrLineFeed) {
  TempDir dir;
  std::unique_ptr<Unit> unit = unit_holding(dir, "a\r\nb\nc\rd\n\n  e f \r\nlast", unit_no::input);
  EXPECT_EQ(all_lines(*unit), (std::vector<std::string>{"a", "b", "c", "", "  e f ", "last"}));
  EXPECT_EQ(unit->line_number(), 6);
  std::string_view line;
  EXPECT_FALSE(unit->read_line(line));  // and again: the file stays at its end
}

// Lines of a known width are taken from the bytes read ahead without a
// search for their ends only when the bytes after each are its line end and
// the caller accepts its text; otherwise read_line reads it, and the lines
// are the same either way.
TEST(UnitLines, LinesOfAKnownWidthAheadReadAsReadLineDoes) {
  TempDir dir;
  const std::string text = "abc\nabc\nabc\r\nabcd\nab\rc\nxyz\r\nabc\rx\nxyz\nabc\r";
  std::unique_ptr<Unit> unit = unit_holding(dir, text, unit_no::input);
  auto accepts = [](std::string_view line) {
    return line.find_first_of("\r\n") == std::string_view::npos && line != "xyz";
  };
  std::vector<std::string> lines;
  std::vector<bool> taken_ahead;
  std::string_view line;
  for (;;) {
    LinesAhead ahead = unit->lines_ahead();
    for (; ahead.take(3, accepts, line); taken_ahead.push_back(true)) lines.emplace_back(line);
    unit->take(ahead);
    if (!unit->read_line(line)) break;
    lines.emplace_back(line);
    taken_ahead.push_back(false);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"abc", "abc", "abc", "abcd", "ab", "xyz", "abc", "xyz", "abc"}));
  // The first line fills the buffer; a CR must be followed by its LF; the
  // last line has no line end.
  EXPECT_EQ(taken_ahead, (std::vector<bool>{false, true, true, false, false, false, false, false, false}));
  EXPECT_EQ(unit->line_number(), 9);
  // At the end of the file no line is left to take ahead.
  LinesAhead at_end = unit->lines_ahead();
  EXPECT_FALSE(at_end.take(3, accepts, line));
}

// A text longer than a window is given a window at a time, as far as it is
// asked for; the next read skips the rest of its line. Here a window is 128
// bytes.
TEST(UnitLines, ALongLineIsGivenWindowByWindow) {
  const std::string x300(300, 'x');
  const std::string z128(128, 'z');
  const std::string text = x300 + "\r" + std::string(200, 'y') + "\n" + z128 + "\n\n" + x300 + "\nlast";
  TempDir dir;
  std::unique_ptr<Unit> unit = unit_holding(dir, text, unit_no::input, nullptr, 128);
  // Each line whole, its windows each given up whole...
  std::vector<std::string> lines;
  std::string line;
  while (unit->read_whole_line(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{x300, z128, "", x300, "last"}));
  EXPECT_EQ(unit->line_number(), 5);

  // ...or in part: the window moved on from a byte inside it keeps the
  // bytes from there; a window not asked to move on is skipped.
  unit->rewind();
  std::string_view window;
  ASSERT_TRUE(unit->read_line(window));
  EXPECT_EQ(window, x300.substr(0, 128));
  EXPECT_TRUE(unit->line_goes_on());
  EXPECT_EQ(unit->next_window(0), x300.substr(0, 128));    // cannot move on
  EXPECT_EQ(unit->next_window(100), x300.substr(0, 128));  // x 100 to 227
  EXPECT_TRUE(unit->line_goes_on());
  EXPECT_EQ(unit->next_window(128), x300.substr(0, 72));
  EXPECT_FALSE(unit->line_goes_on());
  ASSERT_TRUE(unit->read_line(window));
  EXPECT_EQ(window, z128);
  EXPECT_TRUE(unit->line_goes_on());  // a full window: its line end is not seen yet
  EXPECT_EQ(unit->next_window(128), "");
  EXPECT_FALSE(unit->line_goes_on());
  ASSERT_TRUE(unit->read_line(window));
  EXPECT_EQ(window, "");
  ASSERT_TRUE(unit->read_line(window));
  EXPECT_TRUE(unit->line_goes_on());
  ASSERT_TRUE(unit->read_line(window));
  EXPECT_EQ(window, "last");
  EXPECT_FALSE(unit->line_goes_on());
  EXPECT_EQ(unit->line_number(), 5);
  EXPECT_FALSE(unit->read_line(window));
}

// Windows of 128 bytes: a line of a known width is never taken from what is
// left of a longer line, nor from what follows a CR before the line's LF.
TEST(UnitLines, ALineOfAKnownWidthIsNotTakenFromTheRestOfALine) {
  const std::string text = std::string(200, 'x') + "\nabc\ny\r" + std::string(300, 'z') + "abc\nabc\n";
  TempDir dir;
  std::unique_ptr<Unit> unit = unit_holding(dir, text, unit_no::input, nullptr, 128);
  auto accepts = [](std::string_view line) { return line.find_first_of("\r\n") == std::string_view::npos; };
  std::vector<std::string> lines;
  std::string_view line;
  for (;;) {
    LinesAhead ahead = unit->lines_ahead();
    while (ahead.take(3, accepts, line)) lines.emplace_back(line);
    unit->take(ahead);
    if (!unit->read_line(line)) break;
    lines.emplace_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(128, 'x'), "abc", "y", "abc"}));
  EXPECT_EQ(unit->line_number(), 4);
}

// ---------------------------------------------------------- opening

mode_t mode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A file opened with status unknown is replaced whole, and only when its unit
// is closed: until then the name keeps the old file, and nothing else
// appears beside it.
TEST(OpenNamed, UnknownStatusReplacesTheFileWhenClosed) {
  TestConsole console;
  TempDir dir;
  std::string path = dir.file("out.dat");
  const std::string old_content = "old line 1\r\nold line 2\r\nold line 3 is the longest\r\n";
  write_bytes(path, old_content);
  ::chmod(path.c_str(), 0640);
  std::unique_ptr<Unit> unit = open_file(unit_no::output, path + "   ", OpenStatus::unknown, console);
  EXPECT_EQ(unit->number(), unit_no::output);
  EXPECT_EQ(unit->name(), path);
  write_free(*unit, std::string_view("new"));
  for (int i = 0; i < 20000; ++i) write_free(*unit, i);  // more than a buffer: some of it is written out
  EXPECT_EQ(read_bytes(path), old_content);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.dat"});
  unit->close();
  std::string replaced = read_bytes(path);
  EXPECT_EQ(shown(replaced.substr(0, 14)), shown(" new\r\n 0\r\n 1\r\n"));
  EXPECT_EQ(shown(replaced.substr(replaced.size() - 8)), shown(" 19999\r\n"));
  EXPECT_EQ(mode_of(path), 0640U);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.dat"});
}

TEST(OpenNamed, AMissingFileAppearsOnlyWhenClosed) {
  TestConsole console;
  TempDir dir;
  std::string path = dir.file("new.dat");
  std::unique_ptr<Unit> unit = open_file(unit_no::output, path, OpenStatus::unknown, console);
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(dir.entries().empty());
  unit->close();
  EXPECT_EQ(read_bytes(path), "");
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode_of(path), 0666U & ~mask);
}

// The way out of a run that ends with an error: the unit goes unclosed.
TEST(OpenNamed, AUnitLeftUnclosedLeavesTheNameAsItWas) {
  TempDir dir;
  std::string path = dir.file("out.dat");
  const std::string old_content = "a much longer line that was there before\r\nand another\r\n";
  write_bytes(path, old_content);
  for (const std::string& name : {path, dir.file("new.dat")}) {
    TestConsole console;
    std::unique_ptr<Unit> unit = open_file(unit_no::output, name, OpenStatus::unknown, console);
    for (int i = 0; i < 20000; ++i) write_free(*unit, i);
  }
  EXPECT_EQ(read_bytes(path), old_content);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.dat"});
}

// A name that is a symbolic link stays one: the file it points to is
// replaced, and the link and the file it names count as one file.
TEST(OpenNamed, ALinkKeepsPointingAtTheReplacedFile) {
  TestConsole console;
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  std::string target = dir.file("real/out.dat");
  write_bytes(target, "old\r\n");
  std::string link = dir.file("link.dat");
  ASSERT_EQ(::symlink("real/out.dat", link.c_str()), 0);
  std::unique_ptr<Unit> unit = open_file(unit_no::output, link, OpenStatus::unknown, console);
  write_free(*unit, 5);
  unit->close();
  char pointed[64] = {};
  ASSERT_GT(::readlink(link.c_str(), pointed, sizeof pointed - 1), 0);
  EXPECT_STREQ(pointed, "real/out.dat");
  EXPECT_EQ(read_bytes(target), " 5\r\n");
  for (const std::string& entry : dir.entries()) EXPECT_TRUE(entry == "real" || entry == "link.dat") << entry;
  ::unlink(target.c_str());
  ::rmdir(dir.file("real").c_str());
}

// Neither name exists yet, but both would be put in one place.
TEST(OpenNamed, TwoNamesOfOneNewFileAreOneFile) {
  TestConsole console;
  TempDir dir;
  std::string output = dir.file("out.dat");
  std::string list = dir.file("out.dat.lst");
  ASSERT_EQ(::symlink("./out.dat", list.c_str()), 0);
  std::unique_ptr<Unit> first = open_file(unit_no::output, output, OpenStatus::unknown, console);
  const Unit* open_units[] = {first.get()};
  std::optional<RunEnd> end =
      run_end_of([&] { open_named(unit_no::list, list, OpenStatus::unknown, console.console(), open_units); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status(), 8);
  EXPECT_NE(end->diagnostic().find("already open as unit 10"), std::string::npos) << end->diagnostic();
}

TEST(OpenNamed, OldStatusReadsAnExistingFile) {
  TestConsole console;
  TempDir dir;
  std::string path = dir.file("surf.dat");
  write_bytes(path, "SURF.DAT\r\n   2\n");
  std::unique_ptr<Unit> unit = open_file(unit_no::input, path, OpenStatus::old_file, console);
  EXPECT_EQ(all_lines(*unit), (std::vector<std::string>{"SURF.DAT", "   2"}));
  unit->close();
  EXPECT_EQ(read_bytes(path), "SURF.DAT\r\n   2\n");
}

// A directory part that is a plain file makes the name as missing as one in
// no directory at all.
TEST(OpenNamed, OldStatusOnAMissingFileEndsTheRunAndCreatesNothing) {
  TempDir dir;
  write_bytes(dir.file("plain"), "x");
  for (const std::string& path : {dir.file("missing.dat"), dir.file("plain/missing.dat")}) {
    SCOPED_TRACE(path);
    TestConsole console;
    std::optional<RunEnd> end = run_end_of([&] { open_file(unit_no::input, path, OpenStatus::old_file, console); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status(), 8);
    EXPECT_NE(end->diagnostic().find("file not found"), std::string::npos) << end->diagnostic();
    EXPECT_NE(end->diagnostic().find("unit 9"), std::string::npos) << end->diagnostic();
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"plain"});
}

TEST(OpenNamed, ANameThatCannotBeOpenedEndsTheRun) {
  struct Row {
    std::string name;
    int status;
  };
  TempDir dir;
  const std::vector<Row> rows = {
      {dir.path() + "/a//b", 8},
      {dir.path() + "/sub/", 8},
      {dir.path() + "/a /c", 8},
      {dir.path() + "/no_such_directory/out.dat", 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestConsole console;
    std::optional<RunEnd> end = run_end_of([&] { open_file(unit_no::output, row.name, OpenStatus::unknown, console); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status(), row.status);
    EXPECT_NE(end->diagnostic().find("unit 10"), std::string::npos) << end->diagnostic();
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST(OpenNamed, ABlankNameIsAskedForUntilAUsableOneIsTyped) {
  TempDir dir;
  std::string path = dir.file("typed.dat");
  write_bytes(path, "typed\n");
  TestConsole console("\n" + dir.path() + "//typed.dat\n" + path + "\n");
  std::unique_ptr<Unit> unit = open_file(unit_no::input, "    ", OpenStatus::old_file, console);
  EXPECT_EQ(unit->name(), path);
  EXPECT_EQ(all_lines(*unit), std::vector<std::string>{"typed"});
  const std::string prompt = "Please enter file name\r\n UNIT 9:";
  EXPECT_EQ(shown(console.shown_prompts()), shown(prompt + prompt + prompt));
}

// A name typed is the whole line, however many windows it takes.
TEST(OpenNamed, ATypedNameLongerThanAWindowIsTakenWhole) {
  TempDir dir;
  std::string path = dir.file("typed.dat");
  write_bytes(path, "typed\n");
  std::string long_name = dir.path();
  for (int i = 0; i < 150; ++i) long_name += "/.";
  long_name += "/typed.dat";
  TestConsole console("\n" + long_name + "  \n", 128);
  std::unique_ptr<Unit> unit = open_file(unit_no::input, "", OpenStatus::old_file, console);
  EXPECT_EQ(unit->name(), long_name);
  EXPECT_EQ(all_lines(*unit), std::vector<std::string>{"typed"});
}

TEST(OpenNamed, TheEndOfConsoleInputStopsTheQuestion) {
  TestConsole console("\n\n");
  std::optional<RunEnd> end = run_end_of([&] { open_file(unit_no::output, "", OpenStatus::unknown, console); });
  ASSERT_TRUE(end.has_value());
  EXPECT_NE(end->status(), 0);
}

TEST(OpenNamed, OneFileIsNotOpenedAsTwoUnits) {
  TestConsole console;
  TempDir dir;
  std::string path = dir.file("same.dat");
  write_bytes(path, "keep\r\n");
  std::unique_ptr<Unit> input = open_file(unit_no::input, path, OpenStatus::old_file, console);
  const Unit* open_units[] = {input.get()};
  std::optional<RunEnd> end =
      run_end_of([&] { open_named(unit_no::output, path, OpenStatus::unknown, console.console(), open_units); });
  EXPECT_TRUE(end.has_value());
  input->close();
  EXPECT_EQ(read_bytes(path), "keep\r\n");
}

// Output goes on from the file's current place: after a line was read, the
// lines written go over the ones after it.
TEST(UnitLines, WritingAfterAReadOverwritesFromTheNextLine) {
  // The line read may be longer than the window it was given in (128 bytes).
  for (const std::string& first : {std::string("l1"), "l1" + std::string(300, 'x')}) {
    TempDir dir;
    std::string path;
    std::unique_ptr<Unit> unit = unit_holding(dir, first + "\nl2\nl3\nl4\n", unit_no::output, &path, 128);
    std::string_view line;
    ASSERT_TRUE(unit->read_line(line));
    write_free(*unit, std::string_view("new"));
    unit->close();
    EXPECT_EQ(shown(read_bytes(path)), shown(first + "\n new\r\nl4\n"));
  }
}

// ---------------------------------------------------------- rewind

TEST(Rewind, ReadsTheLinesWrittenFromTheStart) {
  TempDir dir;
  std::string path;
  std::unique_ptr<Unit> unit = unit_holding(dir, "", unit_no::output, &path);
  write_free(*unit, 42);
  unit->rewind();
  EXPECT_EQ(all_lines(*unit), std::vector<std::string>{" 42"});
  unit->close();
  EXPECT_EQ(shown(read_bytes(path)), shown(" 42\r\n"));
}

TEST(Rewind, LeavesAFileNotWrittenAsItIs) {
  TestConsole console;
  TempDir dir;
  std::string path = dir.file("in.dat");
  write_bytes(path, "x\ny\r\n");
  std::unique_ptr<Unit> unit = open_file(unit_no::input, path, OpenStatus::old_file, console);
  std::string_view line;
  ASSERT_TRUE(unit->read_line(line));
  unit->rewind();
  EXPECT_EQ(all_lines(*unit), (std::vector<std::string>{"x", "y"}));
  unit->rewind();
  EXPECT_EQ(all_lines(*unit), (std::vector<std::string>{"x", "y"}));
  unit->close();
  EXPECT_EQ(read_bytes(path), "x\ny\r\n");
}

// ---------------------------------------------------------- many lines

// Far more bytes than any buffer holds, in lines of many lengths, so that
// lines and CR LF pairs are split at every kind of buffer boundary.
TEST(UnitLines, ManyLinesGoOutAndComeBackWhole) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60000; ++i)
    lines.push_back(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)) + std::to_string(i));
  TempDir dir;
  std::string path;
  std::unique_ptr<Unit> unit = unit_holding(dir, "", unit_no::output, &path);
  std::string expected;
  for (const std::string& line : lines) {
    unit->put(line);
    unit->end_line();
    unit->end_statement();
    expected += line + "\r\n";
  }
  unit->rewind();
  EXPECT_TRUE(all_lines(*unit) == lines);
  unit->close();
  EXPECT_TRUE(read_bytes(path) == expected);

  // The same lines ended by LF alone read the same.
  std::string lf;
  for (const std::string& line : lines) lf += line + "\n";
  std::unique_ptr<Unit> reader = unit_holding(dir, lf, unit_no::input);
  EXPECT_TRUE(all_lines(*reader) == lines);
}

// ---------------------------------------------------------- scratch

// Points TMP at a directory for the life of the object.
class TmpSetTo {
 public:
  explicit TmpSetTo(const std::string& dir) {
    if (const char* old = ::getenv("TMP")) old_ = old;
    ::setenv("TMP", dir.c_str(), 1);
  }
  TmpSetTo(const TmpSetTo&) = delete;
  TmpSetTo& operator=(const TmpSetTo&) = delete;
  ~TmpSetTo() {
    if (old_) {
      ::setenv("TMP", old_->c_str(), 1);
    } else {
      ::unsetenv("TMP");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(Scratch, RewindReturnsTheLinesWrittenThenEndOfFile) {
  TempDir tmp;
  TmpSetTo set(tmp.path());
  std::unique_ptr<Unit> scratch = open_scratch();
  EXPECT_EQ(scratch->number(), unit_no::scratch);
  write_free(*scratch, std::string_view("first"));
  write_free(*scratch, 1, 2);
  write_free(*scratch);
  scratch->rewind();
  EXPECT_EQ(all_lines(*scratch), (std::vector<std::string>{" first", " 1 2", " "}));

  // At its end the file stays at its end: every further read takes the branch.
  for (int again = 0; again < 2; ++again) {
    std::int32_t value = -77;
    FreeReader reader(*scratch, FreeReader::AtEnd::branch);
    reader >> value;
    EXPECT_FALSE(reader.finish());
    EXPECT_EQ(value, -77);
  }

  // Rewound again, it reads the same lines.
  scratch->rewind();
  EXPECT_EQ(all_lines(*scratch).size(), 3U);
  scratch->close();
}

TEST(Scratch, FallsBackWhenTmpIsNoDirectory) {
  TempDir dir;
  std::string plain_file = dir.file("plain");
  write_bytes(plain_file, "not a directory");
  for (const std::string& tmp : {dir.file("missing"), plain_file, std::string()}) {
    SCOPED_TRACE("TMP=" + tmp);
    TmpSetTo set(tmp);
    std::unique_ptr<Unit> scratch = open_scratch();
    write_free(*scratch, 7);
    scratch->rewind();
    EXPECT_EQ(all_lines(*scratch), std::vector<std::string>{" 7"});
    scratch->close();
  }
  EXPECT_EQ(read_bytes(plain_file), "not a directory");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"plain"});
}

TEST(Scratch, LeavesNoNameInTheTemporaryDirectory) {
  TempDir tmp;
  TmpSetTo set(tmp.path());
  std::unique_ptr<Unit> scratch = open_scratch();
  EXPECT_TRUE(tmp.entries().empty());
  write_free(*scratch, std::string_view("held"));
  scratch->rewind();
  EXPECT_TRUE(tmp.entries().empty());
  scratch->close();
  EXPECT_TRUE(tmp.entries().empty());
  {
    std::unique_ptr<Unit> unclosed = open_scratch();
    write_free(*unclosed, 1);
  }
  EXPECT_TRUE(tmp.entries().empty());
}

}  // namespace
}  // namespace palbrex::textio
