// Fuzz target: free-format reads of arbitrary bytes into a fixed list of
// integers, reals and texts, statement after statement to the end of the
// file. A read may only succeed, take its end-of-file branch, or end the run
// with the status of a conversion, range or end-of-file error.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "textio/fixed_text.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace {

using palbrex::textio::FreeReader;
using palbrex::textio::RunEnd;
using palbrex::textio::Unit;

void read_to_end(Unit& unit) {
  for (int statement = 0; statement < 100000; ++statement) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    float real = 0;
    float other_real = 0;
    palbrex::textio::FixedText<16> text;
    FreeReader read(unit, FreeReader::AtEnd::branch);
    read >> first >> real >> text >> second >> other_real;
    if (!read.finish()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("fuzz-input", 0);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0) std::abort();
  Unit unit(Unit::Options{.number = 9, .name = "fuzz", .handle = fd, .owns_handle = true, .show_each_statement = false});
  try {
    read_to_end(unit);
  } catch (const RunEnd& end) {
    if (end.status() != 4 && end.status() != 8 && end.status() != 12) std::abort();
  }
  return 0;
}
