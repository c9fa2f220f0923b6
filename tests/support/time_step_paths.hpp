#pragma once

// Reads and writes a file of time steps two ways: by the general free-format
// and fixed-format rules alone, and by rds and wrs with their fast paths,
// so that tests and the fuzz target can hold one against the other.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/time_step_general.hpp"
#include "textio/free_read.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::testing_support {

// What one way made of the file: the bytes written, each time step's time
// fields and the values of the compared stations, and how the reading ended.
struct PathOutcome {
  std::string written;
  std::vector<std::string> steps;  // the values of each step as raw bytes
  int status = 0;                  // 0, or the status of the run's end
  std::string diagnostic;
  bool operator==(const PathOutcome&) const = default;
};

struct StepShape {
  bool subhourly = false;
  std::int32_t n_stations = 1;
  // The stations and values the two ways are compared on.
  std::uint32_t compared = surfdat::every_station;
  std::uint8_t compared_values = surfdat::every_value;  // of the compared stations
  // Both ways change each compared value of a compared station before writing
  // it: a real to 2v - 1, an integer to v / 2 + 1 (some then no longer fit).
  bool change_compared = false;
};

// Calls visit(value_bit, values) with each of the record's eight arrays of
// station values, in file order.
template <class Record, class Visit>
void for_each_station_value(Record& r, Visit visit) {
  namespace bit = surfdat::value_bit;
  visit(bit::wind_speed, r.wind_speed);
  visit(bit::wind_dir, r.wind_dir);
  visit(bit::cloud_aux, r.cloud_aux);
  visit(bit::cloud_cover, r.cloud_cover);
  visit(bit::temperature, r.temperature);
  visit(bit::rel_humidity, r.rel_humidity);
  visit(bit::pressure, r.pressure);
  visit(bit::obs_code, r.obs_code);
}

// The change of StepShape::change_compared, on the values a shape compares: each
// value read as the program reads it (from a held line unless set since),
// and set as the program sets it, marked as changed.
inline void change_compared_values(surfdat::SurfRecord& r, const StepShape& shape) {
  surfdat::SurfRecord read = r;
  read.release_held_from(1);
  for (std::size_t s = 0; s < static_cast<std::size_t>(shape.n_stations); ++s) {
    const std::int32_t stn_index = static_cast<std::int32_t>(s) + 1;
    if ((shape.compared & surfdat::station_bit(stn_index)) == 0) continue;
    for_each_station_value(read, [&](std::uint8_t bit, auto& values) {
      if ((shape.compared_values & bit) == 0) return;
      r.value_changed(s, bit);
      if constexpr (std::is_same_v<decltype(values[s] + 0), float>) {
        values[s] = values[s] * 2.0F - 1.0F;
      } else {
        values[s] = values[s] / 2 + 1;
      }
    });
    // The values not changed are those of the held line still.
    r.set_station(stn_index, read.station(stn_index));
  }
}

// A descriptor of an anonymous file holding `bytes`, at its start.
inline int memory_file(std::string_view bytes) {
  int fd = ::memfd_create("palbrex-test", 0);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::lseek(fd, 0, SEEK_SET) != 0) {
    throw std::runtime_error("memory file");
  }
  return fd;
}

inline std::string file_bytes(int fd) {
  std::string bytes;
  char block[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
  return bytes;
}

// A held station's values are read from its line, as the program reads them.
inline std::string step_values(const surfdat::SurfRecord& record, const StepShape& shape) {
  surfdat::SurfRecord r = record;
  r.release_held_from(1);
  std::string values;
  auto add = [&values](const auto& value) { values.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (auto field : {r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec, r.end_year, r.end_jday, r.end_hour, r.end_sec}) {
    add(field);
  }
  for (std::int32_t stn_index = 1; stn_index <= shape.n_stations; ++stn_index) {
    if ((shape.compared & surfdat::station_bit(stn_index)) == 0) continue;
    const auto s = static_cast<std::size_t>(stn_index - 1);
    for_each_station_value(r, [&](std::uint8_t bit, const auto& station_values) {
      if ((shape.compared_values & bit) != 0) add(station_values[s]);
    });
  }
  return values;
}

// Reads every time step of `input` and writes it out again, with
// read_step(unit, record, previous) -> bool (false at the end of the file)
// and write_step(unit, record). As the program does, the time steps are read
// into two records in turn, `previous` the other one (none for the first
// time step).
template <class ReadStep, class WriteStep>
PathOutcome copy_steps(std::string_view input, const StepShape& shape, ReadStep read_step, WriteStep write_step) {
  using textio::Unit;
  PathOutcome outcome;
  int out_fd = memory_file("");
  {
    Unit in({.number = textio::unit_no::input, .name = "in", .handle = memory_file(input), .owns_handle = true});
    Unit out({.number = textio::unit_no::output, .name = "out", .handle = out_fd, .owns_handle = false});
    surfdat::SurfRecord records[2];
    const surfdat::SurfRecord* previous = nullptr;
    try {
      // Bounded: a file of empty time steps ("/" lines) is long but finite.
      for (int step = 0; step < 100000; ++step) {
        surfdat::SurfRecord& record = records[step % 2];
        if (!read_step(in, record, previous)) break;
        outcome.steps.push_back(step_values(record, shape));
        if (shape.change_compared) change_compared_values(record, shape);
        write_step(out, record);
        previous = &record;
      }
      out.close();
    } catch (const textio::RunEnd& end) {
      outcome.status = end.status();
      outcome.diagnostic = end.diagnostic();
    }
  }
  outcome.written = file_bytes(out_fd);
  ::close(out_fd);
  return outcome;
}

// The general rules alone: one free-format read of all of a time step's
// values (the end of the file inside it an error) into the values of the
// time step before, one fixed-format write of each of its lines.
inline PathOutcome general_path(std::string_view input, const StepShape& shape) {
  return copy_steps(
      input, shape,
      [&shape](textio::Unit& in, surfdat::SurfRecord& r, const surfdat::SurfRecord* previous) {
        if (previous != nullptr) r = *previous;
        textio::Doing doing("in rds, reading a time step");
        r.beg_sec = 0;
        r.end_sec = 0;
        textio::FreeReader read(in, textio::FreeReader::AtEnd::branch);
        bool time_line_read = surfdat::read_time_step_items(read, shape.subhourly, true, 0, shape.n_stations, r);
        if (read.finish()) return true;
        if (read.began()) surfdat::fail_cut_short(in, shape.subhourly, r, time_line_read);
        return false;
      },
      [&shape](textio::Unit& out, const surfdat::SurfRecord& r) {
        surfdat::write_time_step_general(shape.subhourly, shape.n_stations, out, r);
      });
}

// rds and wrs as the program calls them.
inline PathOutcome fast_path(std::string_view input, const StepShape& shape) {
  std::int32_t subhourly = shape.subhourly ? 1 : 0;
  return copy_steps(
      input, shape,
      [&](textio::Unit& in, surfdat::SurfRecord& r, const surfdat::SurfRecord* previous) {
        std::int32_t end_of_file = 0;
        surfdat::rds(subhourly, shape.n_stations, in, r, end_of_file, previous);
        return end_of_file == 0;
      },
      [&](textio::Unit& out, const surfdat::SurfRecord& r) { surfdat::wrs(subhourly, shape.n_stations, out, r); });
}

}  // namespace palbrex::testing_support
