// Fault and bad-input runs of the built binary that need more than a case
// folder under cases/: another user, mounts, special TMP settings, signals,
// a full device, links, generated big inputs. One table, one run per row.
//
// Every row states the exit status (or the signal that ends the run), what
// the first line of standard error must say, and the exact bytes of the
// files the run leaves. Every row also checks that the files it was given are
// unchanged, that nothing else was created, that the scratch directory (TMP)
// is empty and /tmp gained no scratch file, and where the scratch file was
// created when the row says so. Expected bytes are worked out by hand from
// the record layouts, as in cases/.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/text_files.hpp"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using palbrex::testing_support::lines_of;
using palbrex::testing_support::read_bytes;
using palbrex::testing_support::write_bytes;

constexpr uid_t nobody_user = 65534;
constexpr gid_t nobody_group = 65534;
constexpr std::string_view scratch_prefix = "palbrex-scratch-";
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized_build = true;
#else
constexpr bool sanitized_build = false;
#endif

// --------------------------------------------------------------------------
// The table
// --------------------------------------------------------------------------

// A file system entry set up in the working directory before the run.
struct Given {
  // fifo: a named pipe; full_device: a node of the device that is always
  // full (character device 1, 7), made here, never a link to the machine's.
  enum class Kind { file, directory, symlink, hard_link, fifo, full_device };
  Kind kind = Kind::file;
  std::string path;  // relative to the working directory
  std::string text;  // file: its bytes; links: the target
  mode_t mode = 0644;
  std::function<std::string()> make;  // file: bytes made when the run is set up
};

Given file(std::string path, std::string text, mode_t mode = 0644) {
  return {Given::Kind::file, std::move(path), std::move(text), mode, {}};
}
Given made_file(std::string path, std::function<std::string()> make) {
  return {Given::Kind::file, std::move(path), {}, 0644, std::move(make)};
}
Given directory(std::string path, mode_t mode = 0755) {
  return {Given::Kind::directory, std::move(path), {}, mode, {}};
}
Given symlink_to(std::string path, std::string target) {
  return {Given::Kind::symlink, std::move(path), std::move(target), 0, {}};
}
Given hard_link_to(std::string path, std::string target) {
  return {Given::Kind::hard_link, std::move(path), std::move(target), 0, {}};
}
Given fifo(std::string path) { return {Given::Kind::fifo, std::move(path), {}, 0644, {}}; }
Given full_device(std::string path) { return {Given::Kind::full_device, std::move(path), {}, 0666, {}}; }

// An environment variable of the run: set ("{work}" stands for the working
// directory), or unset when there is no value. TMP is the row's own empty
// scratch directory unless a row sets it.
struct EnvSetting {
  std::string name;
  std::optional<std::string> value;
};

struct Expected {
  std::set<int> statuses;                    // allowed exit statuses
  int signal = 0;                            // instead: the run is ended by this signal
  std::vector<std::string> first_line;       // texts of the first line of standard error
  std::vector<std::string> later;            // texts of the lines after it
  std::map<std::string, std::string> files;  // exact bytes afterwards
  std::set<std::string> unchecked;           // may be left, bytes not checked
  std::optional<std::string> fifo_bytes;     // what the row's FIFO reader got
  // Where a scratch file must have been created: "{scratch}" (the row's TMP),
  // "{work}" or "{work}/<dir>", or "/tmp".
  std::optional<std::string> scratch_in;
};

struct FaultCase {
  std::string name = {};
  std::vector<Given> given = {};
  std::string answers = {};
  std::vector<std::string> arguments = {};  // the option form, when given
  std::vector<EnvSetting> env = {};
  bool as_nobody = false;               // the run is made by the unprivileged user 65534
  bool stdout_full = false;             // standard output is a full device
  bool stderr_full = false;             // standard error is a full device
  bool stdout_into_head = false;        // standard output is a pipe into `head -c 100`
  bool scratch_on_small_tmpfs = false;  // TMP is a 16 KiB tmpfs
  // The given FIFO of this name is read during the run, up to this many
  // bytes, then closed.
  std::string fifo_reader = {};
  std::size_t reader_stops_after = std::string::npos;
  long file_size_limit = 0;      // ulimit -f, in bytes; SIGXFSZ at its default
  long address_space_limit = 0;  // ulimit -v, in bytes
  // A directory of the working directory that is a full 64 KiB tmpfs holding
  // a sparse old output "out.dat" of 1 GiB.
  std::string full_tmpfs = {};
  std::string waiting_for = {};  // skipped until this change to the program is made
  bool tmp_locked = false;       // the run's own /tmp, writable by root only
  int interrupt_with = 0;        // sent 20 ms after the scratch file appears
  // This empty directory of the working directory is removed as soon as the
  // scratch file appears.
  std::string remove_in_gap = {};
  // The console as pipes: once standard output has shown this text, its
  // reading end is closed and then answers_after_close are typed.
  std::string close_console_after = {};
  std::string answers_after_close = {};
  Expected expect = {};
};

// --------------------------------------------------------------------------
// Hand-worked records
// --------------------------------------------------------------------------

std::string pad(std::string_view text, std::size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string lf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The run summary at the head of the list file, limit 5, type 2 (Temp)
// unless another label is given.
// A name in the summary: padded to 80 columns, or whole when longer.
std::string summary_name(std::string_view name) { return name.size() >= 80 ? std::string(name) : pad(name, 80); }

std::vector<std::string> summary(std::string_view stn_id, std::string_view output_name = "out.dat",
                                 std::string_view label = "Temp    ", std::string_view input_name = "in.dat") {
  return {"",
          "",
          "",
          std::string(26, ' ') + "PALBREX OUTPUT SUMMARY",
          std::string(19, ' ') + "VERSION:  7.0.0    LEVEL:  140911  ",
          "",
          "",
          "",
          " INPUT  SURF.DAT File:     " + summary_name(input_name),
          " OUTPUT SURF.DAT File:     " + summary_name(output_name),
          " Interpolate Station ID:    " + std::string(stn_id),
          " Interpolation Type:       " + std::string(label),
          " Interpolation Hour-limit:  5"};
}

const std::vector<std::string> separators = {" " + std::string(50, '-'), " ", " " + std::string(50, '-')};

// The input of most rows: hourly, ID-list header, station 14742, and a
// temperature gap: hour 1 283.5, then `missing` time steps of hour 2 with
// 9999, then hour 3 with 284.5.
constexpr std::string_view dataset_line = "SURF.DAT        2.0             Fault run test data";
constexpr std::string_view comment = "Made by hand for the fault runs";

std::string surf_input(std::size_t missing, std::string_view comment_line = comment,
                       std::string_view blanks_in_gap = " ") {
  std::string text = lf({std::string(dataset_line), "1", std::string(comment_line), "NONE", "1995 1 1 1995 1 3 0 1",
                         "14742", "1995 1 1", "2.5 270.0 9999 5 283.5 75 1013.2 1"});
  std::string gap_step = "1995 1 2\n3 180 0 8" + std::string(blanks_in_gap) + "9999 100 1012.75 2\n";
  text.reserve(text.size() + missing * gap_step.size() + 64);
  for (std::size_t i = 0; i < missing; ++i) text += gap_step;
  text += lf({"1995 1 3", "3.5 190 0 8 284.5 90 1012.5 3"});
  return text;
}

std::string answers(std::string_view output_name = "out.dat") {
  return "in.dat\n" + std::string(output_name) + "\n14742\n5\n2\n";
}

// A gap that is held whole until it closes and holds more than the few MB
// kept in memory, so its time steps go to a scratch file: 40000 missing
// time steps, and a limit that lets the stretch be filled.
constexpr std::size_t scratch_gap = 40000;
std::string answers_holding_scratch_gap() { return "in.dat\nout.dat\n14742\n40001\n2\n"; }

// (2A16,A64), (I4) of 1+1, (A80), (A53,I8), (A8), (8I6), (I8).
std::vector<std::string> header_out(std::string_view comment_line = comment) {
  return {pad(dataset_line, 96),
          "   2",
          pad(comment_line.substr(0, 80), 80),
          "PALBREX: interpolate   Temps  in time for station ID    14742",
          "NONE    ",
          "  1995     1     1  1995     1     3     0     1",
          "   14742"};
}

// (3I4) and (1X,F8.3,1X,F8.3,1X,I4,1X,I4,1X,F8.3,1X,I4,1X,F8.3,1X,I4).
// 1013.2 is stored as 1013.2000122 -> 1013.200; the other reals are exact.
// The gap of one step: gap_count 2, weight 0.5, D = 284.5 - 283.5 = 1.0,
// S = 0.5, so hour 2 gets 284.0 and hour 3 284.5 again.
const std::vector<std::string> hour1 = {"1995   1   1", "    2.500  270.000 9999    5  283.500   75 1013.200    1"};
const std::vector<std::string> hour2_filled = {"1995   1   2",
                                               "    3.000  180.000    0    8  284.000  100 1012.750    2"};
const std::vector<std::string> hour3 = {"1995   1   3", "    3.500  190.000    0    8  284.500   90 1012.500    3"};
// Hour 2 as read, in a gap longer than the limit: copied unfilled.
const std::vector<std::string> hour2_as_read = {"1995   1   2",
                                                "    3.000  180.000    0    8 9999.000  100 1012.750    2"};

// The first `size` bytes of a file that goes on from `lines` with hour 2 as
// read, again and again: a run over surf_input(n) whose gap is longer than
// the limit.
std::string long_gap_start(std::vector<std::string> lines, std::size_t size) {
  while (crlf(lines).size() < size) lines.insert(lines.end(), hour2_as_read.begin(), hour2_as_read.end());
  return crlf(lines).substr(0, size);
}

// A normal run of surf_input(1).
Expected works(std::string_view comment_line = comment) {
  Expected e;
  e.statuses = {0};
  e.files["out.dat"] = crlf(header_out(comment_line) + hour1 + hour2_filled + hour3);
  e.files["out.dat.lst"] = crlf(summary("14742") + separators + hour2_filled + hour3);
  return e;
}

// A normal run of surf_input(scratch_gap) whose held time steps went through
// a scratch file in `place`.
Expected works_through_scratch(std::string place = "{scratch}") {
  Expected e;
  e.statuses = {0};
  e.unchecked = {"out.dat", "out.dat.lst"};
  e.scratch_in = std::move(place);
  return e;
}

// A run that ends when the gap opens or is held: like every failed run, it
// puts neither file in place.
Expected ends_in_gap(std::vector<std::string> first_line) {
  Expected e;
  e.statuses = {12};
  e.first_line = std::move(first_line);
  e.later = {"replace"};
  return e;
}

Expected refused(int status, std::vector<std::string> first_line, std::map<std::string, std::string> files = {}) {
  Expected e;
  e.statuses = {status};
  e.first_line = std::move(first_line);
  e.files = std::move(files);
  return e;
}

// --------------------------------------------------------------------------
// A header cut short: detail form, sub-hourly, two stations, one time step.
// --------------------------------------------------------------------------

const std::vector<std::string> cut_input = {
    "SURF.DAT        2.1             Header cut test",  // 1 (2A16,A64)
    "2",                                                // 2 comment count
    "First comment",                                    // 3 (A80)
    "Second comment",                                   // 4 (A80)
    "DETAIL",                                           // 5 keyword (A8), not NONE
    "PARAM1  PARAMETER-2",                              // 6 (A8,A12)
    "P3",                                               // 7 (A4)
    "EXTRA",                                            // 8 (A8), version 2.1
    "2010 1 1 0 2010 1 2 0 2",                          // 9 eight integers and the count
    "725 K1 'First station' 'Town one' 12.5",           // 10 station details
    "726 K2 'Second station' 'Town two' 13.0",          // 11
    "2010 1 1 0 2010 1 1 3600",                         // 12 time step: time line
    "1.5 90 1 2 270.5 50 1000.5 1",                     // 13 station 725
    "2.5 180 3 4 271.5 60 1001.5 2",                    // 14 station 726
};

const std::vector<std::string> cut_output = {
    pad("SURF.DAT        2.1             Header cut test", 96),
    "   3",
    pad("First comment", 80),
    pad("Second comment", 80),
    "PALBREX: interpolate   Temps  in time for station ID      725",
    "DETAIL  ",
    "PARAM1  PARAMETER-2 ",
    "P3  ",
    "EXTRA   ",
    "  2010     1     1     0  2010     1     2     0     2",
    // (I8,A6,2A20,F7.1): a 4-character code right-justified in A6, the
    // 16-character texts after four blanks.
    "     725  K1      First station       Town one           12.5",
    "     726  K2      Second station      Town two           13.0",
    "2010   1   1    0   2010   1   1 3600",
    "    1.500   90.000    1    2  270.500   50 1000.500    1",
    "    2.500  180.000    3    4  271.500   60 1001.500    2",
};

// Output lines written once the first k input lines were read: the added
// comment follows the comments; the two keyword parameter lines are written
// after both are read; a time step only when complete. The input may end
// only after the header (11 lines) or after the time step (14).
constexpr int written_after[] = {0, 1, 2, 3, 5, 6, 6, 8, 9, 10, 11, 12, 12, 12, 15};

FaultCase cut_case(std::string name, std::string input, int output_lines, bool ends_between_steps = false) {
  FaultCase c;
  c.name = std::move(name);
  c.given = {file("in.dat", std::move(input))};
  c.answers = "in.dat\nout.dat\n725\n5\n2\n";
  c.expect.statuses = {ends_between_steps ? 0 : 12};
  if (!ends_between_steps) c.expect.first_line = {"end of file", "(unit 9, file 'in.dat')"};
  if (ends_between_steps) {
    c.expect.files["out.dat"] = crlf(std::vector<std::string>(cut_output.begin(), cut_output.begin() + output_lines));
    c.expect.files["out.dat.lst"] = crlf(summary("725"));
  }
  return c;
}

void add_header_cuts(std::vector<FaultCase>& table) {
  for (std::size_t k = 0; k <= cut_input.size(); ++k) {
    std::vector<std::string> kept(cut_input.begin(), cut_input.begin() + static_cast<std::ptrdiff_t>(k));
    table.push_back(cut_case("cut_after_line_" + std::to_string(k), lf(kept), written_after[k], k == 11 || k == 14));
  }
  auto first = [](std::size_t n) {
    return lf(std::vector<std::string>(cut_input.begin(), cut_input.begin() + static_cast<std::ptrdiff_t>(n)));
  };
  // Inside a line, with no line end after it.
  table.push_back(cut_case("cut_inside_integer_line", first(8) + "2010 1 1 0 2010", 9));
  table.push_back(cut_case("cut_inside_quoted_text", first(9) + "725 K1 'First sta", 10));
  table.push_back(cut_case("cut_inside_station_line", first(13) + "2.5 180 3 4 271", 12));
}

// --------------------------------------------------------------------------
// Random inputs: whatever they hold, the run ends with one of its statuses.
// --------------------------------------------------------------------------

void add_random_inputs(std::vector<FaultCase>& table) {
  const std::string header =
      lf({std::string(dataset_line), "1", std::string(comment), "NONE", "1995 1 1 1995 1 3 0 1", "14742"});
  // Time steps of plausible values, the chosen temperature often missing,
  // now and then a value that no item, or not this item, takes.
  const std::vector<std::string> reals = {"2.5",   "-1.25", "283.5", "9999",   "9999.",   "9999.0", "1e3",
                                          "1.0+2", "0",     "7",     "3.4e38", "-3.4e38", ".5"};
  const std::vector<std::string> integers = {"0", "5", "75", "9999", "-12", "007", "+3"};
  const std::vector<std::string> odd = {"1.2.3", "27x", "'a b'", "99999999999", "1e39", "0*5", "-",
                                        ",,",    "/",   "2*5",   "3*",          "1.5",  "9e9", ","};
  auto time_steps = [&](std::mt19937& random, std::size_t size) {
    std::string text;
    while (text.size() < size) {
      text += "1995 " + std::to_string(1 + random() % 365) + " " + std::to_string(random() % 24) + "\n";
      for (int item = 0; item < 8; ++item) {
        bool real = item == 0 || item == 1 || item == 4 || item == 6;
        const auto& pool = random() % 50 == 0 ? odd : real ? reals : integers;
        text += pool[random() % pool.size()] + (item == 7 ? "\n" : " ");
      }
    }
    return text;
  };
  struct Kind {
    std::string name;
    std::string prefix;
    bool bytes;  // any byte; otherwise time steps
    std::set<int> statuses;
  };
  const std::vector<Kind> kinds = {
      {"random_bytes", "", true, {1, 4, 8, 12}},
      {"random_bytes_after_dataset_line", "SURF.DAT        2.0             Random\n", true, {1, 4, 8, 12}},
      {"random_bytes_after_header", header, true, {0, 4, 8, 12}},
      {"random_values_after_header", header, false, {0, 4, 8, 12, 16}},
  };
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const Kind& kind = kinds[k];
    for (unsigned seed = 1; seed <= 6; ++seed) {
      std::mt19937 random(static_cast<unsigned>(100 * k) + seed);
      std::string text = kind.prefix;
      while (text.size() < kind.prefix.size() + 2048) {
        if (kind.bytes) {
          text += static_cast<char>(random() & 0xff);
        } else {
          text += time_steps(random, 2048);
        }
      }
      FaultCase c;
      c.name = kind.name + "_" + std::to_string(seed);
      c.given = {file("in.dat", text)};
      c.answers = answers();
      c.expect.statuses = kind.statuses;
      c.expect.unchecked = {"out.dat", "out.dat.lst"};
      table.push_back(std::move(c));
    }
  }
}

// --------------------------------------------------------------------------
// The rows
// --------------------------------------------------------------------------

std::vector<FaultCase> fault_cases() {
  std::vector<FaultCase> t;
  const Given input = file("in.dat", surf_input(1));
  const std::string old_output = "old output\n";

  // Full devices.
  {
    FaultCase c{.name = "output_on_full_device", .given = {input, full_device("out.dat")}, .answers = answers()};
    c.expect = refused(12, {"No space left on device", "errno 28", "(unit 10, file 'out.dat')"});
    t.push_back(c);
  }
  t.push_back({.name = "list_on_full_device",
               .given = {input, full_device("out.dat.lst")},
               .answers = answers(),
               .expect = refused(12, {"No space left on device", "errno 28", "(unit 7, file 'out.dat.lst')"})});
  // The console reader goes away before the notice of a header error: the
  // failed console write is reported, and the run puts no file in place.
  t.push_back({.name = "console_closed_before_notice",
               .given = {input},
               .answers = "in.dat\nout.dat\n14742\n5\n",
               .close_console_after = " Select ONE    ---    \r\n",
               .answers_after_close = "6\n",
               .expect = refused(12, {"Broken pipe", "errno 32", "(unit 6)"})});
  t.push_back({.name = "stdout_on_full_device",
               .given = {input},
               .answers = answers(),
               .stdout_full = true,
               .expect = refused(12, {"No space left on device", "errno 28", "(unit 6)"})});
  t.push_back({.name = "report_stdout_on_full_device",
               .given = {input},
               .arguments = {"--report", "in.dat"},
               .stdout_full = true,
               .expect = refused(12, {"No space left on device", "errno 28", "(unit 6)"})});

  // Devices and FIFOs are written where they are, each failure reported: a
  // FIFO read whole gets the whole file; one whose reader goes away after
  // 1000 bytes ends the run, and the other file is not put in place.
  for (const std::string name : {"out.dat", "out.dat.lst"}) {
    FaultCase whole{.name = (name == "out.dat" ? "output" : "list") + "_fifo_read_whole"s,
                    .given = {input, fifo(name)},
                    .answers = answers(),
                    .fifo_reader = name};
    whole.expect = works();
    whole.expect.fifo_bytes = whole.expect.files[name];
    whole.expect.files.erase(name);
    t.push_back(whole);

    const bool output = name == "out.dat";
    FaultCase cut{.name = (output ? "output" : "list") + "_fifo_reader_stops_after_1000_bytes"s,
                  .given = {made_file("in.dat", [] { return surf_input(3000); }), fifo(name)},
                  .answers = answers(),
                  .fifo_reader = name,
                  .reader_stops_after = 1000};
    cut.expect =
        refused(12, {"Broken pipe", "errno 32", output ? "(unit 10, file 'out.dat')" : "(unit 7, file 'out.dat.lst')"});
    cut.expect.fifo_bytes = long_gap_start(output ? header_out() + hour1 : summary("14742") + separators, 1000);
    t.push_back(cut);
  }
  // The output on standard output, read by `head -c 100`: more than a pipe
  // holds, so a write meets the closed pipe, on the console or the output.
  t.push_back({.name = "output_on_dev_stdout_into_head",
               .given = {made_file("in.dat", [] { return surf_input(3000); })},
               .answers = answers("/dev/stdout"),
               .stdout_into_head = true,
               .expect = refused(12, {"Broken pipe", "errno 32"})});
  // A file-size limit (ulimit -f) below the output's 534 bytes, SIGXFSZ at
  // its default: a reported write error, the old output kept.
  t.push_back({.name = "file_size_limit",
               .given = {input, file("out.dat", old_output)},
               .answers = answers(),
               .file_size_limit = 512,
               .expect = refused(12, {"File too large", "errno 27", "(unit 10, file 'out.dat')"})});
  // A full file system whose old output is sparse: the new one cannot be
  // written, and the old one stays, its 1 GiB taking no room.
  {
    FaultCase c{.name = "output_on_full_tmpfs_over_sparse_old_output",
                .given = {input},
                .answers = answers("small/out.dat"),
                .full_tmpfs = "small"};
    c.expect = refused(12, {"No space left on device", "errno 28", "(unit 10, file 'small/out.dat')"});
    c.expect.unchecked = {"small", "small/out.dat", "small/filler"};
    t.push_back(c);
  }
  // A quoted text left open in the station details, then 128 MB of lines,
  // under a 64 MiB address space: the text is scanned to the end of the file
  // in flat memory.
  {
    FaultCase c{.name = "unclosed_quote_over_128_mb_under_ulimit_v",
                .given = {made_file("in.dat",
                                    [] {
                                      std::string text =
                                          lf(std::vector<std::string>(cut_input.begin(), cut_input.begin() + 9)) +
                                          "725 K1 'First station\n";
                                      std::string line = std::string(99, 'x') + "\n";
                                      text.reserve(text.size() + (std::size_t{128} << 20));
                                      while (text.size() < (std::size_t{128} << 20)) text += line;
                                      return text;
                                    })},
                .answers = "in.dat\nout.dat\n725\n5\n2\n",
                .address_space_limit = long{64} << 20};
    c.expect = refused(12, {"end of file", "inside a quoted text", "(unit 9, file 'in.dat')"});
    t.push_back(c);
  }
  // Two series with a change log: humidity's short gaps wait to be listed and
  // logged behind a temperature gap of 39980 time steps, under a 64 MiB
  // address space; what waits goes to the scratch file, not to memory.
  {
    FaultCase c{.name = "change_log_behind_a_long_gap_under_ulimit_v",
                .given = {made_file("in.dat",
                                    [] {
                                      std::string text =
                                          "SURF.DAT        2.0             Long gap\n0\nNONE\n"
                                          "1995 1 1 1999 204 23 0 1\n14742\n";
                                      for (int k = 0; k < 40000; ++k) {
                                        text += std::to_string(1995 + k / 8760) + " " +
                                                std::to_string(1 + k % 8760 / 24) + " " + std::to_string(k % 24) +
                                                "\n3 180 0 8 " + (k >= 10 && k < 39990 ? "9999" : "283.5") + " " +
                                                (k % 50 == 25 ? "9999" : "70") + " 1012.75 2\n";
                                      }
                                      return text;
                                    })},
                .arguments = {"-q", "-s", "14742", "-t", "temperature,humidity", "-l", "3", "--log=log.csv", "in.dat",
                              "out.dat"},
                .address_space_limit = long{64} << 20};
    c.expect.statuses = {0};
    c.expect.unchecked = {"out.dat", "out.dat.lst", "log.csv"};
    t.push_back(c);
  }
  // An input name of 300 characters in a sub-folder, used whole.
  {
    std::string dir = "sub/" + std::string(150, 'd');
    std::string name = dir + "/" + std::string(300 - dir.size() - 1, 'n');
    FaultCase c{.name = "input_name_of_300_characters",
                .given = {directory("sub"), directory(dir), file(name, surf_input(1))},
                .answers = name + "\nout.dat\n14742\n5\n2\n"};
    c.expect = works();
    c.expect.files["out.dat.lst"] =
        crlf(summary("14742", "out.dat", "Temp    ", name) + separators + hour2_filled + hour3);
    t.push_back(c);
  }

  // Old files of names near the system's 255-byte limit are replaced: the
  // temporary names beside them must fit that limit too.
  {
    std::string name(240, 'o');
    FaultCase c{.name = "old_output_of_240_character_name_replaced",
                .given = {input, file(name, "an old output\n"), file(name + ".lst", "an old list\n")},
                .answers = answers(name)};
    c.expect = works();
    c.expect.files = {{name, c.expect.files["out.dat"]},
                      {name + ".lst", crlf(summary("14742", name) + separators + hour2_filled + hour3)}};
    t.push_back(c);
  }

  // Files that exist but cannot be written, or names that cannot be created.
  // A file that may be written in a directory that may not: it cannot be
  // replaced, so the run ends at its open.
  t.push_back({.name = "output_in_unwritable_directory",
               .given = {input, directory("ro"), file("ro/out.dat", old_output, 0666)},
               .answers = answers("ro/out.dat"),
               .as_nobody = true,
               .expect = refused(12, {"Permission denied", "errno 13", "(unit 10, file 'ro/out.dat')"})});
  t.push_back({.name = "read_only_output",
               .given = {input, file("out.dat", old_output, 0444)},
               .answers = answers(),
               .as_nobody = true,
               .expect = refused(12, {"Permission denied", "errno 13", "(unit 10, file 'out.dat')"})});
  t.push_back({.name = "read_only_list",
               .given = {input, file("out.dat.lst", "old list\n", 0444)},
               .answers = answers(),
               .as_nobody = true,
               .expect = refused(12, {"Permission denied", "errno 13", "(unit 7, file 'out.dat.lst')"})});

  t.push_back({.name = "unreadable_input",
               .given = {file("in.dat", surf_input(1), 0000)},
               .answers = answers(),
               .as_nobody = true,
               .expect = refused(12, {"Permission denied", "errno 13", "(unit 9, file 'in.dat')"})});

  // A read-only input is read.
  t.push_back({.name = "read_only_input",
               .given = {file("in.dat", surf_input(1), 0444)},
               .answers = answers(),
               .expect = works()});
  t.push_back({.name = "read_only_input_as_nobody",
               .given = {file("in.dat", surf_input(1), 0444)},
               .answers = answers(),
               .as_nobody = true,
               .expect = works()});

  // One file under two units, through links.
  t.push_back({.name = "output_symlink_to_input",
               .given = {input, symlink_to("link.dat", "in.dat")},
               .answers = answers("link.dat"),
               .expect = refused(8, {"(unit 10, file 'link.dat')"})});
  t.push_back({.name = "output_hard_link_to_input",
               .given = {input, hard_link_to("hard.dat", "in.dat")},
               .answers = answers("hard.dat"),
               .expect = refused(8, {"(unit 10, file 'hard.dat')"})});
  t.push_back({.name = "list_symlink_to_input",
               .given = {input, symlink_to("o.dat.lst", "in.dat")},
               .answers = answers("o.dat"),
               .expect = refused(8, {"(unit 7, file 'o.dat.lst')"})});
  // A link that leads nowhere but round in a loop names no file to replace:
  // the links stay links.
  t.push_back({.name = "output_symlink_loop",
               .given = {input, symlink_to("out.dat", "loop.dat"), symlink_to("loop.dat", "out.dat")},
               .answers = answers(),
               .expect = refused(12, {"Too many levels of symbolic links", "(unit 10, file 'out.dat')"})});
  t.push_back({.name = "list_symlink_loop",
               .given = {input, symlink_to("out.dat.lst", "loop.dat"), symlink_to("loop.dat", "out.dat.lst")},
               .answers = answers(),
               .expect = refused(12, {"Too many levels of symbolic links", "(unit 7, file 'out.dat.lst')"})});

  // A NUL byte in the output answer; the diagnostic must still be readable.
  t.push_back({.name = "nul_in_output_answer",
               .given = {input},
               .answers = "in.dat\nout\0.dat\n14742\n5\n2\n"s,
               .expect = refused(8, {"file name not usable", "(unit 10"})});

  // A bad character that is a terminal control: the location line must not
  // pass it on raw (ESC [2J clears the screen).
  {
    std::string text = surf_input(1);
    text.replace(text.find("9999 100"), 4, "27\x1b[2J");
    FaultCase c{.name = "escape_sequence_in_a_value", .given = {file("in.dat", text)}, .answers = answers()};
    c.expect = refused(4, {"(unit 9, file 'in.dat')"});
    c.expect.later = {"at line 10, column 13"};
    t.push_back(c);
  }

  // Where the scratch file goes when TMP names no directory.
  Given scratch_gap_input = made_file("in.dat", [] { return surf_input(scratch_gap); });
  auto scratch_row = [&](std::string name, std::vector<Given> extra, std::vector<EnvSetting> env, std::string place) {
    FaultCase c{.name = std::move(name),
                .given = {scratch_gap_input},
                .answers = answers_holding_scratch_gap(),
                .env = std::move(env)};
    c.given.insert(c.given.end(), extra.begin(), extra.end());
    c.expect = works_through_scratch(std::move(place));
    return c;
  };
  t.push_back(scratch_row("tmp_missing_tmpdir_set", {directory("tmpdir")},
                          {{"TMP", "{work}/no-such-dir"}, {"TMPDIR", "{work}/tmpdir"}}, "{work}/tmpdir"));
  t.push_back(scratch_row("tmp_a_file_tmpdir_unset", {file("tmp-file", "not a directory\n")},
                          {{"TMP", "{work}/tmp-file"}, {"TMPDIR", std::nullopt}}, "/tmp"));
  t.push_back(scratch_row("tmp_unset_tmpdir_set", {directory("tmpdir")},
                          {{"TMP", std::nullopt}, {"TMPDIR", "{work}/tmpdir"}}, "{work}/tmpdir"));
  t.push_back(scratch_row("tmp_and_tmpdir_unset", {}, {{"TMP", std::nullopt}, {"TMPDIR", std::nullopt}}, "/tmp"));
  {
    // /tmp cannot be written: the current directory is the last fallback.
    FaultCase c = scratch_row("tmp_and_tmpdir_unset_slash_tmp_unwritable", {},
                              {{"TMP", std::nullopt}, {"TMPDIR", std::nullopt}}, "{work}");
    c.as_nobody = true;
    c.tmp_locked = true;
    t.push_back(c);
  }
  // TMP names a directory the run may not write in: the scratch open fails.
  t.push_back({.name = "tmp_unwritable",
               .given = {scratch_gap_input, directory("locked")},
               .answers = answers_holding_scratch_gap(),
               .env = {{"TMP", "{work}/locked"}},
               .as_nobody = true,
               .expect = ends_in_gap({"Permission denied", "errno 13", "(unit 101"})});
  // The scratch file's file system fills up: the held time steps of 72
  // bytes do not fit in 16 KiB.
  t.push_back({.name = "scratch_file_system_full",
               .given = {scratch_gap_input},
               .answers = answers_holding_scratch_gap(),
               .scratch_on_small_tmpfs = true,
               .expect = ends_in_gap({"No space left on device", "errno 28", "(unit 101"})});

  // Interrupted in the middle of a held gap of a million time steps: the
  // scratch file appears after some 50000 of them.
  const Given million_step_gap = made_file("in.dat", [] { return surf_input(1000000); });
  for (auto [name, sig] : {std::pair{"interrupted_by_sigint", SIGINT}, std::pair{"interrupted_by_sigterm", SIGTERM},
                           std::pair{"interrupted_by_sigkill", SIGKILL}}) {
    FaultCase c{.name = name,
                .given = {million_step_gap},
                .answers = "in.dat\nout.dat\n14742\n1000001\n2\n",
                .interrupt_with = sig};
    c.expect.signal = sig;
    c.expect.scratch_in = "{scratch}";
    t.push_back(c);
  }
  // The list file's directory removed while the run holds its gap: the list
  // file cannot be named there, and the output, written and synced by then,
  // is not put in place either.
  {
    FaultCase c{.name = "list_directory_removed_during_the_run",
                .given = {million_step_gap, file("out.dat", old_output), directory("listdir")},
                .arguments = {"-q", "-s", "14742", "-l", "1000001", "-t", "temperature", "--list=listdir/out.lst",
                              "in.dat", "out.dat"},
                .remove_in_gap = "listdir"};
    c.expect = refused(12, {"No such file or directory", "linkat", "(unit 7, file 'listdir/out.lst')"});
    c.expect.unchecked = {"listdir"};
    c.expect.scratch_in = "{scratch}";
    t.push_back(c);
  }
  // The summary line meets a full standard error once every file is in
  // place: the run has done its work, and ends with status 0.
  {
    FaultCase c{.name = "summary_line_on_full_stderr",
                .given = {input},
                .arguments = {"-s", "14742", "-l", "5", "-t", "temperature", "in.dat", "out.dat"},
                .stderr_full = true};
    c.expect = works();
    t.push_back(c);
  }

  // Lines of 10 MB.
  {
    auto long_comment = [] {
      std::string text;
      for (int i = 0; i < 1000000; ++i) text += "0123456789";
      return text;
    };
    FaultCase c{.name = "comment_line_of_10_mb",
                .given = {made_file("in.dat", [long_comment] { return surf_input(1, long_comment()); })},
                .answers = answers()};
    // Copied cut to its first 80 characters.
    c.expect = works("01234567890123456789012345678901234567890123456789012345678901234567890123456789");
    t.push_back(c);
  }
  t.push_back({.name = "blanks_of_10_mb_in_a_time_step",
               .given = {made_file("in.dat", [] { return surf_input(1, comment, std::string(10000000, ' ')); })},
               .answers = answers(),
               .expect = works()});
  {
    // No line end at all: one line, the dataset line; the comment count is
    // then missing.
    std::string start = "SURF.DAT        2.0             ";
    FaultCase c{.name = "no_line_end_in_10_mb",
                .given = {made_file("in.dat", [start] { return start + std::string(10000000, 'x'); })},
                .answers = answers()};
    c.expect = refused(12, {"end of file", "(unit 9, file 'in.dat')"});
    t.push_back(c);
  }

  add_header_cuts(t);
  add_random_inputs(t);
  return t;
}

// --------------------------------------------------------------------------
// Running a row
// --------------------------------------------------------------------------

std::string substituted(std::string text, const fs::path& work) {
  for (std::size_t at; (at = text.find("{work}")) != std::string::npos;) text.replace(at, 6, work.string());
  return text;
}

// Every name under dir, relative, links not followed.
std::set<std::string> tree(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.insert(entry.path().lexically_relative(dir).string());
  return names;
}

std::set<std::string> scratch_names_in_tmp() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator("/tmp")) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(scratch_prefix)) names.insert(name);
  }
  return names;
}

// Scratch files created in the watched directories, by directory. A scratch
// file is made without a name where the system allows it: the kernel then
// reports it opened under the name "#<inode>", and it is told from a file
// that is to replace another by being read back.
class ScratchWatch {
 public:
  ScratchWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~ScratchWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  void watch(const std::string& dir) {
    int wd = inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_OPEN | IN_ACCESS);
    if (wd >= 0) dirs_[wd] = dir;
  }
  // Collects the events queued so far; true when a file appeared in `dir`.
  bool collect(const std::string& dir = {}) {
    alignas(inotify_event) char buffer[64 * 1024];
    bool seen = false;
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        std::string name = event->len > 0 ? event->name : "";
        bool named = name.starts_with(scratch_prefix) && (event->mask & IN_CREATE) != 0;
        bool unnamed = name.starts_with('#');
        if ((named || unnamed) && dirs_.count(event->wd) != 0) {
          const std::string& in = dirs_[event->wd];
          if (named || (event->mask & IN_OPEN) != 0) {
            appeared_[in] += 1;
            if (in == dir) seen = true;
          }
          if ((named || (event->mask & IN_ACCESS) != 0) && read_back_.insert(in + "/" + name).second) {
            created_[in] += 1;
          }
        }
        p += sizeof(inotify_event) + event->len;
      }
    }
    return seen;
  }
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] const std::map<std::string, int>& created() const { return created_; }
  [[nodiscard]] const std::map<std::string, int>& appeared() const { return appeared_; }

 private:
  int fd_;
  std::map<int, std::string> dirs_;
  std::map<std::string, int> created_;
  std::map<std::string, int> appeared_;
  std::set<std::string> read_back_;
};

struct ChildEnd {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

ChildEnd decode(int wait_status) {
  ChildEnd end;
  if (WIFEXITED(wait_status)) {
    end.exited = true;
    end.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    end.signal = WTERMSIG(wait_status);
  }
  return end;
}

// Runs in the child between fork and exec; reports a failed step on `report`
// as "skip: ..." (the platform does not allow the row) or "fail: ...".
[[noreturn]] void child(const FaultCase& c, const fs::path& work, const fs::path& scratch, const fs::path& logs,
                        int report, const int console[2]) {
  auto give_up = [report](const char* kind, const std::string& step) {
    std::string text = std::string(kind) + ": " + step + ": " + std::strerror(errno);
    (void)!::write(report, text.data(), text.size());
    _exit(127);
  };
  int in = console[0] >= 0 ? console[0] : ::open((logs / "stdin").c_str(), O_RDONLY);
  int out = console[1] >= 0 ? console[1]
            : c.stdout_full ? ::open((logs / "full").c_str(), O_WRONLY)
                            : ::open((logs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = c.stderr_full ? ::open((logs / "full").c_str(), O_WRONLY)
                          : ::open((logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) give_up("fail", "opening the console files");
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) give_up("fail", "dup2");
  if (chdir(work.c_str()) != 0) give_up("fail", "chdir to the working directory");
  signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
  signal(SIGXFSZ, SIG_DFL);
  auto limit = [&](int resource, long bytes, const char* what) {
    rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (bytes > 0 && setrlimit(resource, &value) != 0) give_up("fail", what);
  };
  limit(RLIMIT_FSIZE, c.file_size_limit, "ulimit -f");
  limit(RLIMIT_AS, c.address_space_limit, "ulimit -v");
  setenv("TMP", scratch.c_str(), 1);
  for (const EnvSetting& setting : c.env) {
    if (setting.value) {
      setenv(setting.name.c_str(), substituted(*setting.value, work).c_str(), 1);
    } else {
      unsetenv(setting.name.c_str());
    }
  }
  // Opened before any mount: the binary may itself live under /tmp.
  int binary = ::open(PALBREX_BINARY, O_RDONLY | O_CLOEXEC);
  if (binary < 0) give_up("fail", "opening " PALBREX_BINARY);
  if (c.tmp_locked) {
    // The working directory stays reachable as the current directory.
    if (unshare(CLONE_NEWNS) != 0) give_up("skip", "unshare(CLONE_NEWNS)");
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) give_up("skip", "making / private");
    if (mount("tmpfs", "/tmp", "tmpfs", 0, "size=64k,mode=0755") != 0) give_up("skip", "mount -t tmpfs on /tmp");
  }
  if (c.as_nobody) {
    if (setgroups(0, nullptr) != 0) give_up("fail", "setgroups");
    if (setgid(nobody_group) != 0) give_up("fail", "setgid(65534)");
    if (setuid(nobody_user) != 0) give_up("fail", "setuid(65534)");
  }
  std::vector<char*> argv = {const_cast<char*>("palbrex")};
  for (const std::string& argument : c.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  fexecve(binary, argv.data(), environ);
  give_up("fail", "exec " PALBREX_BINARY);
  _exit(127);
}

// A failing row is named, not dumped.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FaultRun : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultRun, Run) {
  const FaultCase& c = GetParam();
  const Expected& expect = c.expect;
  if (!c.waiting_for.empty()) GTEST_SKIP() << "waiting for " << c.waiting_for;
  if (c.address_space_limit > 0 && sanitized_build) {
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
  }
  bool needs_root = c.as_nobody || c.tmp_locked || c.scratch_on_small_tmpfs || !c.full_tmpfs.empty() || c.stdout_full ||
                    c.stderr_full;
  for (const Given& g : c.given) needs_root = needs_root || g.kind == Given::Kind::full_device;
  if (needs_root && geteuid() != 0) {
    GTEST_SKIP() << "needs root: to run the program as user 65534 (nobody), to mount a tmpfs or to make a device";
  }

  char root_template[] = "/tmp/palbrex-fault-XXXXXX";
  ASSERT_NE(mkdtemp(root_template), nullptr);
  fs::path root = root_template;
  // Removed however the row ends; a tmpfs on it is unmounted first.
  struct Cleanup {
    fs::path root;
    std::optional<fs::path> mount_point;
    std::optional<fs::path> full_mount;
    ~Cleanup() {
      for (const auto& point : {mount_point, full_mount}) {
        if (point) umount2(point->c_str(), MNT_DETACH);
      }
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } cleanup{root, std::nullopt, std::nullopt};
  fs::path work = root / "work";
  fs::path scratch = root / "scratch";
  fs::path logs = root / "logs";
  for (const fs::path& dir : {work, scratch, logs}) fs::create_directories(dir);
  fs::permissions(root, fs::perms(0755));
  if (c.as_nobody) {
    fs::permissions(work, fs::perms(0777));
    fs::permissions(scratch, fs::perms(0777));
  }

  // The given entries, and what each holds, to compare afterwards.
  std::map<std::string, std::string> given_bytes;
  for (const Given& g : c.given) {
    fs::path path = work / g.path;
    switch (g.kind) {
      case Given::Kind::file:
        given_bytes[g.path] = g.make ? g.make() : g.text;
        write_bytes(path, given_bytes[g.path]);
        fs::permissions(path, fs::perms(g.mode));
        break;
      case Given::Kind::directory:
        fs::create_directory(path);
        fs::permissions(path, fs::perms(g.mode));
        break;
      case Given::Kind::symlink:
        fs::create_symlink(g.text, path);
        break;
      case Given::Kind::hard_link:
        fs::create_hard_link(work / g.text, path);
        break;
      case Given::Kind::fifo:
        ASSERT_EQ(mkfifo(path.c_str(), g.mode), 0) << std::strerror(errno);
        break;
      case Given::Kind::full_device:
        ASSERT_EQ(mknod(path.c_str(), S_IFCHR | g.mode, makedev(1, 7)), 0) << std::strerror(errno);
        break;
    }
  }
  write_bytes(logs / "stdin", c.answers);
  if (c.stdout_full || c.stderr_full) {
    ASSERT_EQ(mknod((logs / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  }

  // A file system with no room left, holding a sparse old output that takes
  // none of it.
  constexpr off_t sparse_size = off_t{1} << 30;
  struct stat sparse_before {};
  if (!c.full_tmpfs.empty()) {
    fs::path dir = work / c.full_tmpfs;
    fs::create_directory(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      GTEST_SKIP() << "cannot mount a 64 KiB tmpfs: " << std::strerror(errno);
    }
    cleanup.full_mount = dir;
    int sparse = ::open((dir / "out.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(sparse, 0);
    ASSERT_EQ(ftruncate(sparse, sparse_size), 0);
    ::close(sparse);
    int filler = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(filler, 0);
    std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    ASSERT_EQ(::stat((dir / "out.dat").c_str(), &sparse_before), 0);
  }

  // The reader of a FIFO given to the run, opened before the run so that the
  // program's open finds it there: it takes what comes, up to its limit.
  int fifo_fd = -1;
  if (!c.fifo_reader.empty()) {
    fifo_fd = ::open((work / c.fifo_reader).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo_fd, 0) << std::strerror(errno);
  }
  // `head -c 100` as the reader of standard output.
  FILE* head = nullptr;
  if (c.stdout_into_head) {
    head = popen(("head -c 100 > " + (logs / "head").string()).c_str(), "w");
    ASSERT_NE(head, nullptr);
  }

  bool mounted = false;
  if (c.scratch_on_small_tmpfs) {
    if (mount("tmpfs", scratch.c_str(), "tmpfs", 0, "size=16k,mode=0777") != 0) {
      GTEST_SKIP() << "cannot mount a 16 KiB tmpfs for the scratch directory: " << std::strerror(errno);
    }
    mounted = true;
    cleanup.mount_point = scratch;
  }

  ScratchWatch watch;
  ASSERT_GE(watch.fd(), 0) << "inotify_init1: " << std::strerror(errno);
  std::vector<std::string> private_dirs = {scratch.string(), work.string()};
  for (const Given& g : c.given) {
    if (g.kind == Given::Kind::directory) private_dirs.push_back((work / g.path).string());
  }
  for (const std::string& dir : private_dirs) watch.watch(dir);
  watch.watch("/tmp");
  std::set<std::string> tmp_before = scratch_names_in_tmp();

  // The console as pipes, for the rows that close it during the run: the
  // child's ends and the test's ends.
  int child_console[2] = {-1, -1};
  int test_console[2] = {-1, -1};
  if (head != nullptr) child_console[1] = dup(fileno(head));
  if (!c.close_console_after.empty()) {
    int in[2];
    int out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    child_console[0] = in[0];
    child_console[1] = out[1];
    test_console[0] = out[0];
    test_console[1] = in[1];
  }
  // A write to a console the child has left must not end the test.
  struct IgnorePipeSignal {
    void (*before)(int) = signal(SIGPIPE, SIG_IGN);
    ~IgnorePipeSignal() { signal(SIGPIPE, before); }
  } ignore_pipe_signal;

  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) child(c, work, scratch, logs, report[1], child_console);
  ::close(report[1]);
  for (int fd : child_console) {
    if (fd >= 0) ::close(fd);
  }
  std::string setup_failure;
  char chunk[256];
  for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) > 0;)
    setup_failure.append(chunk, static_cast<std::size_t>(n));
  ::close(report[0]);

  std::string console_shown;
  bool console_closed_in_time = false;
  if (setup_failure.empty() && !c.close_console_after.empty()) {
    (void)!::write(test_console[1], c.answers.data(), c.answers.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (console_shown.find(c.close_console_after) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{test_console[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = ::read(test_console[0], chunk, sizeof chunk);
      if (n <= 0) break;
      console_shown.append(chunk, static_cast<std::size_t>(n));
    }
    console_closed_in_time = console_shown.find(c.close_console_after) != std::string::npos;
    ::close(test_console[0]);
    (void)!::write(test_console[1], c.answers_after_close.data(), c.answers_after_close.size());
    ::close(test_console[1]);
  }
  if (!c.close_console_after.empty()) {
    EXPECT_TRUE(console_closed_in_time) << "the console never showed: " << c.close_console_after;
  }

  // A run stopped while it holds a gap has not read its scratch file back yet.
  const auto& made_in = expect.signal != 0 ? watch.appeared() : watch.created();
  std::string expected_place = expect.scratch_in ? substituted(*expect.scratch_in, work) : "";
  if (expected_place == "{scratch}") expected_place = scratch.string();
  // Without a stated place the scratch file may only go to the row's TMP.
  std::string allowed_place = expected_place.empty() ? scratch.string() : expected_place;

  int wait_status = 0;
  bool reaped = false;
  auto reap_now = [&] { return reaped = reaped || waitpid(pid, &wait_status, WNOHANG) == pid; };
  // A signal or a removal waits for the gap to open.
  bool acted_in_gap = false;
  if (setup_failure.empty() && (c.interrupt_with != 0 || !c.remove_in_gap.empty())) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool opened = false;
    while (!opened && !reap_now() && std::chrono::steady_clock::now() < deadline) {
      pollfd p{watch.fd(), POLLIN, 0};
      poll(&p, 1, 10);
      opened = watch.collect(expected_place);
    }
    if (opened && !reaped) {
      if (!c.remove_in_gap.empty()) {
        EXPECT_EQ(::rmdir((work / c.remove_in_gap).c_str()), 0) << std::strerror(errno);
      }
      if (c.interrupt_with != 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!reap_now()) {
        acted_in_gap = true;
        if (c.interrupt_with != 0) kill(pid, c.interrupt_with);
      }
    }
  }
  std::string fifo_got;
  auto drain_fifo = [&] {
    while (fifo_fd >= 0) {
      std::size_t room = std::min(sizeof chunk, c.reader_stops_after - fifo_got.size());
      ssize_t n = ::read(fifo_fd, chunk, room);
      if (n <= 0) return;
      fifo_got.append(chunk, static_cast<std::size_t>(n));
      if (fifo_got.size() == c.reader_stops_after) {
        ::close(fifo_fd);  // the reader goes away
        fifo_fd = -1;
      }
    }
  };
  // No run takes a minute; one that does is stopped and reported.
  bool hung = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60); !reap_now();) {
    if (std::chrono::steady_clock::now() > deadline) {
      hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wait_status, 0);
      reaped = true;
      break;
    }
    drain_fifo();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(hung) << "the run did not end within a minute";
  drain_fifo();
  if (fifo_fd >= 0) ::close(fifo_fd);
  if (head != nullptr) pclose(head);
  watch.collect();
  ChildEnd end = decode(wait_status);
  if (expect.fifo_bytes) {
    EXPECT_EQ(fifo_got.size(), expect.fifo_bytes->size());
    EXPECT_TRUE(fifo_got == *expect.fifo_bytes) << "the FIFO's reader got other bytes";
  }
  if (!c.full_tmpfs.empty()) {
    // The old output untouched, and nothing left beside it.
    fs::path dir = work / c.full_tmpfs;
    struct stat sparse_after {};
    ASSERT_EQ(::stat((dir / "out.dat").c_str(), &sparse_after), 0);
    EXPECT_EQ(sparse_after.st_size, sparse_size);
    EXPECT_EQ(sparse_after.st_ino, sparse_before.st_ino);
    EXPECT_EQ(sparse_after.st_mtim.tv_nsec, sparse_before.st_mtim.tv_nsec);
    EXPECT_EQ(tree(dir), (std::set<std::string>{"filler", "out.dat"}));
  }

  if (mounted) {
    EXPECT_TRUE(fs::is_empty(scratch)) << "scratch files left on the tmpfs";
    EXPECT_EQ(umount2(scratch.c_str(), MNT_DETACH), 0) << "umount: " << std::strerror(errno);
    cleanup.mount_point.reset();
  }
  if (setup_failure.starts_with("skip")) {
    GTEST_SKIP() << "cannot set up the run: " << setup_failure;
  }
  ASSERT_EQ(setup_failure, "") << "setting up the run failed";

  std::string out = read_bytes(logs / "stdout");
  std::string err = read_bytes(logs / "stderr");
  std::vector<std::string> err_lines = lines_of(err);

  // How the run ended.
  if (c.interrupt_with != 0 || !c.remove_in_gap.empty()) {
    EXPECT_TRUE(acted_in_gap) << "the run was not still in its gap when the scratch file appeared (and 20 ms after, "
                                 "for a signal)";
  }
  if (expect.signal != 0) {
    EXPECT_EQ(end.signal, expect.signal) << "exited: " << end.exited << " status " << end.status << "\n" << err;
  } else {
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal << "\nstderr:\n" << err;
    EXPECT_EQ(expect.statuses.count(end.status), 1U) << "exit status " << end.status << "\nstderr:\n" << err;
  }

  // Standard error: nothing after a normal end or a report in the list
  // file, a diagnostic after every other end.
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  if (end.exited && end.status == 0) {
    EXPECT_EQ(err, "");
  } else if (end.exited && end.status == 1) {
    EXPECT_TRUE(err.starts_with("palbrex: the input header was refused; the report is in the list file '")) << err;
    EXPECT_EQ(err_lines.size(), 1U) << err;
    EXPECT_NE(out.find("ERROR in PALBREX run - see PALBREX.LST file"), std::string::npos) << "no console notice";
  } else if (end.exited) {
    ASSERT_FALSE(err_lines.empty()) << "no diagnostic";
    EXPECT_TRUE(err_lines[0].starts_with("palbrex: ")) << err;
    for (const std::string& text : expect.first_line) {
      EXPECT_NE(err_lines[0].find(text), std::string::npos) << "first line lacks: " << text << "\nstderr:\n" << err;
    }
    std::string rest;
    for (std::size_t i = 1; i < err_lines.size(); ++i) rest += err_lines[i] + "\n";
    for (const std::string& text : expect.later) {
      EXPECT_NE(rest.find(text), std::string::npos) << "later lines lack: " << text << "\nstderr:\n" << err;
    }
    for (char ch : err) {
      auto byte = static_cast<unsigned char>(ch);
      if ((byte < 0x20 && ch != '\n') || byte == 0x7f) {
        ADD_FAILURE() << "the diagnostic holds the control byte " << static_cast<int>(byte)
                      << ", which does not show on a terminal:\n"
                      << err;
        break;
      }
    }
  }

  // The files: expected bytes, given ones unchanged, nothing else.
  for (const auto& [name, bytes] : expect.files) {
    fs::path path = work / name;
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << name << " is missing";
    std::string got = read_bytes(path);
    EXPECT_EQ(got, bytes) << "file '" << name << "' (" << got.size() << " bytes, expected " << bytes.size() << ")";
  }
  std::set<std::string> allowed;
  for (const Given& g : c.given) {
    allowed.insert(g.path);
    fs::path path = work / g.path;
    if (expect.files.count(g.path) != 0 || expect.unchecked.count(g.path) != 0) continue;
    fs::file_status st = fs::symlink_status(path);
    switch (g.kind) {
      case Given::Kind::file:
      case Given::Kind::hard_link:
        ASSERT_TRUE(fs::is_regular_file(st)) << g.path << " is gone";
        EXPECT_TRUE(read_bytes(path) == (g.kind == Given::Kind::file ? given_bytes[g.path] : given_bytes[g.text]))
            << "given file '" << g.path << "' changed";
        if (g.kind == Given::Kind::file) {
          EXPECT_EQ(static_cast<mode_t>(st.permissions()), g.mode) << g.path;
        }
        break;
      case Given::Kind::directory:
        EXPECT_TRUE(fs::is_directory(st)) << g.path;
        break;
      case Given::Kind::symlink:
        ASSERT_TRUE(fs::is_symlink(st)) << g.path << " is no longer a link";
        EXPECT_EQ(fs::read_symlink(path).string(), g.text);
        break;
      case Given::Kind::fifo:
        EXPECT_TRUE(fs::is_fifo(st)) << g.path << " is no longer a FIFO";
        break;
      case Given::Kind::full_device:
        EXPECT_TRUE(fs::is_character_file(st)) << g.path << " is no longer a device";
        break;
    }
  }
  for (const auto& [name, bytes] : expect.files) allowed.insert(name);
  std::set<std::string> present = tree(work);
  for (const std::string& name : present) {
    EXPECT_TRUE(allowed.count(name) != 0 || expect.unchecked.count(name) != 0) << "created: " << name;
  }

  // Scratch files: none left, and made where expected.
  EXPECT_TRUE(fs::is_empty(scratch)) << "scratch files left in TMP";
  std::set<std::string> tmp_after = scratch_names_in_tmp();
  for (const std::string& name : tmp_after) {
    EXPECT_EQ(tmp_before.count(name), 1U) << "scratch file left in /tmp: " << name;
  }
  const auto& created = watch.created();
  if (!expected_place.empty()) {
    EXPECT_EQ(made_in.count(expected_place), 1U) << "no scratch file was created in " << expected_place;
  }
  for (const std::string& dir : private_dirs) {
    if (dir != allowed_place) {
      EXPECT_EQ(created.count(dir), 0U) << "a scratch file was created in " << dir;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FaultRun, testing::ValuesIn(fault_cases()),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace

// --------------------------------------------------------------------------
// Runs side by side or one after another
// --------------------------------------------------------------------------

namespace {

struct RunDir {
  RunDir() {
    char name[] = "/tmp/palbrex-fault-XXXXXX";
    path = mkdtemp(name);
    fs::create_directory(path / "scratch");
  }
  ~RunDir() { fs::remove_all(path); }
  fs::path path;
};

// Starts the program in `dir` with `in` as its standard input.
pid_t start(const fs::path& dir, int in, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    int out = ::open((dir / log).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.c_str()) != 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    setenv("TMP", (dir / "scratch").c_str(), 1);
    execl(PALBREX_BINARY, "palbrex", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int status_of(pid_t pid) {
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1000 + WTERMSIG(wait_status);
}

// `{ palbrex; palbrex; } < answers`: the first run reads no further than its
// last answer, so the second finds its own.
TEST(SharedInput, TwoRunsTakeTheirOwnAnswers) {
  for (bool through_pipe : {false, true}) {
    SCOPED_TRACE(through_pipe ? "a pipe" : "a file");
    RunDir dir;
    write_bytes(dir.path / "in.dat", surf_input(1));
    const std::string both = answers("one.dat") + answers("two.dat");
    int in = -1;
    if (through_pipe) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      ASSERT_EQ(::write(ends[1], both.data(), both.size()), static_cast<ssize_t>(both.size()));
      ::close(ends[1]);
      in = ends[0];
    } else {
      write_bytes(dir.path / "answers", both);
      in = ::open((dir.path / "answers").c_str(), O_RDONLY);
    }
    ASSERT_GE(in, 0);
    EXPECT_EQ(status_of(start(dir.path, in, "console1")), 0) << read_bytes(dir.path / "console1");
    EXPECT_EQ(status_of(start(dir.path, in, "console2")), 0) << read_bytes(dir.path / "console2");
    ::close(in);
    for (std::string name : {"one.dat", "two.dat"}) {
      EXPECT_EQ(read_bytes(dir.path / name), works().files["out.dat"]) << name;
      EXPECT_EQ(read_bytes(dir.path / (name + ".lst")),
                crlf(summary("14742", name) + separators + hour2_filled + hour3))
          << name;
    }
  }
}

// Two runs over different inputs write one output at the same time: the
// file is the whole of one run's output, never a mix of the two.
TEST(SameOutput, TwoRunsAtOnceLeaveOneWholeFile) {
  RunDir dir;
  const std::string comments[] = {"First input of two", "Second input of two"};
  std::string outputs[2];
  for (int i = 0; i < 2; ++i) {
    std::string text = surf_input(1, comments[i]);
    // Many time steps after the gap, so the two runs overlap.
    for (int step = 0; step < 40000; ++step) text += "1995 1 3\n3.5 190 0 8 284.5 90 1012.5 3\n";
    write_bytes(dir.path / ("in" + std::to_string(i) + ".dat"), text);
    std::vector<std::string> lines = header_out(comments[i]) + hour1 + hour2_filled;
    for (int step = 0; step < 40001; ++step) lines.insert(lines.end(), hour3.begin(), hour3.end());
    outputs[i] = crlf(lines);
    write_bytes(dir.path / ("answers" + std::to_string(i)), "in" + std::to_string(i) + ".dat\nout.dat\n14742\n5\n2\n");
  }
  for (int round = 0; round < 5; ++round) {
    pid_t runs[2];
    for (int i = 0; i < 2; ++i) {
      int in = ::open((dir.path / ("answers" + std::to_string(i))).c_str(), O_RDONLY);
      runs[i] = start(dir.path, in, "console" + std::to_string(i));
      ::close(in);
    }
    for (pid_t run : runs) EXPECT_EQ(status_of(run), 0);
    std::string got = read_bytes(dir.path / "out.dat");
    EXPECT_TRUE(got == outputs[0] || got == outputs[1]) << "a mix of " << got.size() << " bytes";
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"in0.dat", "in1.dat", "answers0", "answers1", "console0", "console1",
                                            "scratch", "out.dat", "out.dat.lst"}));
  }
}

}  // namespace

// --------------------------------------------------------------------------
// Two names of one file in a working directory deeper than the longest
// path the system takes
// --------------------------------------------------------------------------

namespace {

// The names in the directory open as `dir`.
std::set<std::string> names_at(int dir) {
  std::set<std::string> names;
  DIR* listing = fdopendir(::dup(dir));
  if (listing == nullptr) return names;
  rewinddir(listing);  // the descriptor shares its place with `dir`, left at the end by a listing before
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(listing);
  return names;
}

// Removes everything in the directory open as `dir`, by names relative to it.
void empty_directory(int dir) {
  for (const std::string& name : names_at(dir)) {
    if (::unlinkat(dir, name.c_str(), 0) == 0) continue;
    int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(sub, 0) << name << ": " << std::strerror(errno);
    empty_directory(sub);
    ::close(sub);
    EXPECT_EQ(::unlinkat(dir, name.c_str(), AT_REMOVEDIR), 0) << name << ": " << std::strerror(errno);
  }
}

// A directory under `top` whose name from the root is longer than PATH_MAX:
// made one level at a time, each named from the level above, and removed
// the same way.
class DeepDirectory {
 public:
  explicit DeepDirectory(const fs::path& top) : top_(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    const std::string level(200, 'd');
    int above = top_;
    for (std::size_t length = top.string().size(); length <= PATH_MAX; length += 1 + level.size()) {
      EXPECT_EQ(::mkdirat(above, level.c_str(), 0755), 0) << std::strerror(errno);
      above = ::openat(above, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      levels_.push_back(above);
    }
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;
  ~DeepDirectory() {
    empty_directory(top_);
    for (int level : levels_) ::close(level);
    ::close(top_);
  }
  [[nodiscard]] int fd() const { return levels_.back(); }

 private:
  int top_;
  std::vector<int> levels_;
};

// Runs the program with `arguments` in the directory open as `dir`, its
// standard input `in` and its standard error `err`; returns its status.
int run_in(int dir, const std::vector<std::string>& arguments, const fs::path& in, const fs::path& err,
           const fs::path& scratch) {
  std::vector<char*> argv = {const_cast<char*>("palbrex")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int in_fd = ::open(in.c_str(), O_RDONLY);
    int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fchdir(dir) != 0 || in_fd < 0 || err_fd < 0 || dup2(in_fd, 0) < 0 || dup2(err_fd, 1) < 0 ||
        dup2(err_fd, 2) < 0) {
      _exit(127);
    }
    setenv("TMP", scratch.c_str(), 1);
    execv(PALBREX_BINARY, argv.data());
    _exit(127);
  }
  return status_of(pid);
}

// The change log or the list file named through a sub-directory and back
// is the output, however long the working directory's name from the root:
// refused (status 8), nothing made.
TEST(DeepWorkingDirectory, TwoNamesOfOneNewFileAreOneFile) {
  RunDir root;
  write_bytes(root.path / "answers", "");
  fs::create_directory(root.path / "short");
  int short_dir = ::open((root.path / "short").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(short_dir, 0);
  DeepDirectory deep(root.path);
  struct Row {
    std::string second_name;  // the option that names the second file
    std::string output;
    std::string refused;  // the unit of the second file
  };
  const std::vector<Row> rows = {
      {"--log=sub/../o.dat", "o.dat", "(unit 11, file 'sub/../o.dat')"},
      {"--list=sub/../p.dat", "p.dat", "(unit 7, file 'sub/../p.dat')"},
  };
  for (auto [where, dir] : {std::pair{"a short directory", short_dir}, std::pair{"a deep directory", deep.fd()}}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(where) + ", " + row.second_name);
      int in = ::openat(dir, "in.dat", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ASSERT_GE(in, 0) << std::strerror(errno);
      const std::string input = surf_input(1);
      ASSERT_EQ(::write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
      ::close(in);
      ASSERT_TRUE(::mkdirat(dir, "sub", 0755) == 0 || errno == EEXIST);
      int status =
          run_in(dir, {"-q", "-s", "14742", "-l", "5", "-t", "temperature", row.second_name, "in.dat", row.output},
                 root.path / "answers", root.path / "stderr", root.path / "scratch");
      std::string err = read_bytes(root.path / "stderr");
      EXPECT_EQ(status, 8) << err;
      std::string first_line = err.substr(0, err.find('\n'));
      EXPECT_NE(first_line.find("already open as unit 10 ('" + row.output + "')"), std::string::npos) << err;
      EXPECT_NE(first_line.find(row.refused), std::string::npos) << err;
      EXPECT_EQ(names_at(dir), (std::set<std::string>{"in.dat", "sub"}));
      int sub = ::openat(dir, "sub", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      EXPECT_TRUE(names_at(sub).empty());
      ::close(sub);
      EXPECT_TRUE(fs::is_empty(root.path / "scratch"));
    }
  }
  ::close(short_dir);
}

}  // namespace
