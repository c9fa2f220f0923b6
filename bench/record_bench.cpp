// Micro-benchmarks of the record path: the free-format reader on station
// lines, and the Fw.d and Iw writers.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"
#include "textio/free_read.hpp"
#include "textio/output_edits.hpp"
#include "textio/unit.hpp"

namespace {

using palbrex::textio::Unit;

// A scratch file holding `text`, as a unit positioned at its start.
std::unique_ptr<Unit> unit_on(const std::string& text) {
  char name[] = "/tmp/palbrex-bench-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  lseek(fd, 0, SEEK_SET);
  return std::make_unique<Unit>(
      Unit::Options{.number = 9, .name = "bench", .handle = fd, .owns_handle = true, .show_each_statement = false});
}

std::vector<float> realistic_reals(std::size_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> values(-40.0F, 1100.0F);
  std::vector<float> reals(count);
  for (float& value : reals) value = std::round(values(random) * 1000.0F) / 1000.0F;
  return reals;
}

// One hourly time step of 20 stations, read free-format, over and over.
void BM_FreeReadTimeSteps(benchmark::State& state) {
  std::string step = "2010   1   0\n";
  for (int s = 0; s < 20; ++s) step += "    2.848  222.669  999    6  266.053   81 1012.487    4\n";
  std::string text;
  for (int k = 0; k < 2000; ++k) text += step;
  auto unit = unit_on(text);
  palbrex::surfdat::SurfRecord record;
  std::int32_t end_of_file = 0;
  for (auto _ : state) {
    palbrex::surfdat::rds({false, 20}, *unit, record, end_of_file);
    if (end_of_file != 0) {
      unit->rewind();
      palbrex::surfdat::rds({false, 20}, *unit, record, end_of_file);
    }
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * step.size()));
}
BENCHMARK(BM_FreeReadTimeSteps);

// F8.3 through the shortcut that the program uses, and through the general
// conversion that the shortcut must agree with.
void BM_FormatF8_3(benchmark::State& state, bool (*format)(char*, int, int, float)) {
  std::vector<float> reals = realistic_reals(4096);
  char field[8];
  std::size_t k = 0;
  for (auto _ : state) {
    format(field, 8, 3, reals[k++ & 4095]);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK_CAPTURE(BM_FormatF8_3, shortcut, [](char* field, int width, int decimals, float value) {
  return palbrex::textio::edit_real(field, width, decimals, value);
});
BENCHMARK_CAPTURE(BM_FormatF8_3, general, palbrex::textio::edit_real_general);

void BM_FormatI4(benchmark::State& state) {
  std::mt19937 random(11);
  std::vector<std::int32_t> integers(4096);
  for (auto& value : integers) value = static_cast<std::int32_t>(random() % 10000);
  char field[4];
  std::size_t k = 0;
  for (auto _ : state) {
    palbrex::textio::edit_integer(field, 4, integers[k++ & 4095]);
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(BM_FormatI4);

}  // namespace
