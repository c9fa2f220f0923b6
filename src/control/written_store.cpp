/*
 * Packs the lines of one written time step into a variable-length entry of a spill queue, and cuts
 * one station's lines out again by position. An entry opens with its station set; its size and
 * every offset in it follow from that set and the two flags fixed at construction, so the order in
 * which keep writes is the order lines relies on.
 */
#include "control/written_store.hpp"

#include <bit>
#include <cstring>

#include "surfdat/surf_record.hpp"
#include "textio/files.hpp"

namespace palbrex::control {

namespace {

// An entry: the set of its stations, the time line, each station's line as
// written, then each one's line as read when they are kept, the stations in
// header order.
constexpr std::size_t set_bytes = sizeof(std::uint32_t);
constexpr std::size_t written_line_bytes = surfdat::station_line_width + surfdat::line_end_width;

std::size_t count(std::uint32_t stations) { return static_cast<std::size_t>(std::popcount(stations)); }
// The 0-based position of the first station of a set not empty.
std::size_t first_of(std::uint32_t stations) { return static_cast<std::size_t>(std::countr_zero(stations)); }

}  // namespace

WrittenStore::WrittenStore(bool subhourly, bool with_read_text, std::size_t memory_budget)
    : subhourly_(subhourly),
      with_read_text_(with_read_text),
      text_(memory_budget, textio::open_scratch, textio::Message::end_of_file_listed_step) {}

std::size_t WrittenStore::entry_bytes(std::uint32_t stations) const {
  std::size_t per_station = written_line_bytes + (with_read_text_ ? surfdat::station_line_width : 0);
  return set_bytes + surfdat::time_line_width(subhourly_) + surfdat::line_end_width + count(stations) * per_station;
}

// The end of the queue before the append is where the entry will start, so it is taken first.
std::int64_t WrittenStore::keep(const Texts& texts, std::uint32_t stations) {
  std::int64_t position = text_.end();
  char* at = text_.append(entry_bytes(stations));
  std::memcpy(at, &stations, set_bytes);
  at += set_bytes;
  std::size_t time_bytes = surfdat::time_line_width(subhourly_) + surfdat::line_end_width;
  std::memcpy(at, texts.written.data(), time_bytes);
  at += time_bytes;
  // Each turn clears the lowest set bit, so stations come in header order: for 0b1010, position 1
  // and then 3. Offsets into the source text count every station, while `at` moves over the kept
  // ones alone.
  for (std::uint32_t rest = stations; rest != 0; rest &= rest - 1) {
    std::memcpy(at, texts.written.data() + surfdat::station_line_offset(subhourly_, first_of(rest)),
                written_line_bytes);
    at += written_line_bytes;
  }
  if (!with_read_text_) return position;
  for (std::uint32_t rest = stations; rest != 0; rest &= rest - 1) {
    std::memcpy(at, texts.read.data() + surfdat::station_line_offset(subhourly_, first_of(rest)),
                surfdat::station_line_width);
    at += surfdat::station_line_width;
  }
  return position;
}

// The set is read by itself first because the entry's length depends on it, and copied out before
// the second read, since a view lasts only until the next one.
WrittenStore::Lines WrittenStore::lines(std::int64_t position, std::size_t s) {
  std::uint32_t stations = 0;
  std::memcpy(&stations, text_.read(position, set_bytes).data(), set_bytes);
  std::size_t bytes = entry_bytes(stations);
  std::string_view entry = text_.read(position, bytes);
  // A station's lines are found by the number of kept stations below it: with the set 0b1010 and
  // `s` 3, the mask 0b0111 leaves one, so one line is skipped.
  std::size_t time_bytes = surfdat::time_line_width(subhourly_) + surfdat::line_end_width;
  // The stations before it in the entry.
  std::size_t before = count(stations & (surfdat::station_bit(static_cast<std::int32_t>(s) + 1) - 1));
  Lines lines{entry.substr(set_bytes, time_bytes),
              entry.substr(set_bytes + time_bytes + before * written_line_bytes, written_line_bytes),
              {},
              position + static_cast<std::int64_t>(bytes)};
  if (with_read_text_) {
    lines.read = entry.substr(
        set_bytes + time_bytes + count(stations) * written_line_bytes + before * surfdat::station_line_width,
        surfdat::station_line_width);
  }
  return lines;
}

}  // namespace palbrex::control
