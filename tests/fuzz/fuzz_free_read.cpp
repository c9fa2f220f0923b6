// Fuzz target: free-format reads of arbitrary bytes into a fixed list of
// integers, reals and texts, statement after statement to the end of the
// file. A read may only succeed, take its end-of-file branch, or end the run
// with the status of a conversion, range or end-of-file error.
//
// The bytes are read twice: in windows of the units' block, and in windows
// of 128 bytes, whose edges the values of a short input cross. Both must
// read the same values and end the same way, unless a value longer than 128
// bytes ends the second read out of range (status 8).

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/fixed_text.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace {

using palbrex::textio::FreeReader;
using palbrex::textio::RunEnd;
using palbrex::textio::Unit;

struct Reading {
  std::string values;  // of the statements read whole
  int status = 0;
  std::string diagnostic;
};

void append(std::string& values, const void* value, std::size_t size) {
  values.append(static_cast<const char*>(value), size);
}

void read_to_end(Unit& unit, std::string& values) {
  for (int statement = 0; statement < 100000; ++statement) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    float real = 0;
    float other_real = 0;
    palbrex::textio::FixedText<16> text;
    FreeReader read(unit, FreeReader::AtEnd::branch);
    read >> first >> real >> text >> second >> other_real;
    bool complete = read.finish();
    for (const void* value : {static_cast<const void*>(&first), static_cast<const void*>(&second)}) {
      append(values, value, sizeof first);
    }
    for (const float* value : {&real, &other_real}) append(values, value, sizeof real);
    values.append(text.view());
    if (!complete) return;
  }
}

Reading read_in_windows(const std::uint8_t* data, std::size_t size, std::size_t window) {
  int fd = memfd_create("fuzz-input", 0);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0) std::abort();
  Unit unit(Unit::Options{
      .number = 9, .name = "fuzz", .handle = fd, .owns_handle = true, .show_each_statement = false, .window = window});
  Reading reading;
  try {
    read_to_end(unit, reading.values);
  } catch (const RunEnd& end) {
    if (end.status() != 4 && end.status() != 8 && end.status() != 12) std::abort();
    reading.status = end.status();
    reading.diagnostic = end.diagnostic();
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reading whole = read_in_windows(data, size, Unit::block_size);
  Reading windowed = read_in_windows(data, size, 128);
  if (windowed.status == 8) return 0;
  if (windowed.values != whole.values || windowed.status != whole.status || windowed.diagnostic != whole.diagnostic) {
    std::abort();
  }
  return 0;
}
