// Fuzz target: the time-step fast paths against the general rules. The
// first byte chooses the layout (bit 0: sub-hourly) and the number of
// stations, the next three the stations whose values are compared (the top
// four bits: which of their values, and whether both ways change them before
// writing), the rest is the file of time steps. Both ways must read the same
// values, write the same bytes and end the same way, with the same
// diagnostic. And at the start of every line of the file, the check of a
// station line without a "-" must say the same by vectors, by words and as
// the check from the classes of its columns.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "support/time_step_paths.hpp"
#include "surfdat/unsigned_layout.hpp"
#include "surfdat/written_layout.hpp"

namespace {

void check_unsigned_layout(std::string_view file) {
  using namespace palbrex::surfdat;
  for (std::size_t at = 0; at + station_line_width <= file.size();) {
    const char* line = file.data() + at;
    const bool by_classes = std::memchr(line, '-', station_line_width) == nullptr && signed_in_written_layout(line);
    bool same = unsigned_layout::by_words(line) == by_classes;
#if defined(__SSE2__)
    same = same && unsigned_layout::by_sse2(line) == by_classes;
#endif
    if (!same) {
      std::fprintf(stderr, "unsigned layout: \"%.*s\" by classes %d\n", static_cast<int>(station_line_width), line,
                   by_classes);
      std::abort();
    }
    const std::size_t line_end = file.find('\n', at);
    if (line_end == std::string_view::npos) break;
    at = line_end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using palbrex::testing_support::StepShape;
  if (size < 4) return 0;
  StepShape shape;
  shape.subhourly = (data[0] & 1) != 0;
  shape.n_stations = 1 + (data[0] >> 1) % palbrex::surfdat::max_stations;
  shape.compared =
      (data[1] | std::uint32_t{data[2]} << 8 | std::uint32_t{data[3]} << 16) & palbrex::surfdat::every_station;
  // Every value, those of each variable, and two other sets.
  constexpr std::uint8_t value_sets[8] = {0xFF, 0x03, 0x10, 0x20, 0x0C, 0x40, 0x50, 0x82};
  shape.compared_values = value_sets[data[3] >> 5];
  shape.change_compared = (data[3] & 0x10) != 0;
  std::string_view file(reinterpret_cast<const char*>(data + 4), size - 4);
  check_unsigned_layout(file);
  auto fast = palbrex::testing_support::fast_path(file, shape);
  auto general = palbrex::testing_support::general_path(file, shape);
  if (!(fast == general)) {
    std::fprintf(stderr,
                 "fast path: status %d, %zu steps, %zu bytes: %s\ngeneral:   status %d, %zu steps, %zu bytes: %s\n",
                 fast.status, fast.steps.size(), fast.written.size(), fast.diagnostic.c_str(), general.status,
                 general.steps.size(), general.written.size(), general.diagnostic.c_str());
    std::abort();
  }
  return 0;
}
