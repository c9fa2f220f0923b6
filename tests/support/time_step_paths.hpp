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

// The change of StepShape::change_compared, on the values a shape compares: each
// value read as the program reads it (from a held line unless set since),
// and set as the program sets it, marked as changed.
inline void change_compared_values(surfdat::SurfRecord& r, const StepShape& shape) {
  for (std::size_t s = 0; s < static_cast<std::size_t>(shape.n_stations); ++s) {
    if ((shape.compared & surfdat::station_bit(static_cast<std::int32_t>(s) + 1)) == 0) continue;
    surfdat::for_each_station_value([&](auto v) {
      if ((shape.compared_values & surfdat::value_bit(v)) == 0) return;
      if constexpr (surfdat::field_of(v).kind == surfdat::ValueKind::real) {
        r.set(v, s, r.real(v, s) * 2.0F - 1.0F);
      } else {
        r.set(v, s, r.integer(v, s) / 2 + 1);
      }
    });
  }
}

inline surfdat::StepLayout layout_of(const StepShape& shape) { return {shape.subhourly, shape.n_stations}; }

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
inline std::string step_values(const surfdat::SurfRecord& r, const StepShape& shape) {
  std::string values;
  auto add = [&values](const auto& value) { values.append(reinterpret_cast<const char*>(&value), sizeof value); };
  const surfdat::TimeFields& t = r.time();
  for (auto field : {t.beg_year, t.beg_jday, t.beg_hour, t.beg_sec, t.end_year, t.end_jday, t.end_hour, t.end_sec}) {
    add(field);
  }
  for (std::size_t s = 0; s < static_cast<std::size_t>(shape.n_stations); ++s) {
    if ((shape.compared & surfdat::station_bit(static_cast<std::int32_t>(s) + 1)) == 0) continue;
    surfdat::for_each_station_value([&](auto v) {
      if ((shape.compared_values & surfdat::value_bit(v)) == 0) return;
      if constexpr (surfdat::field_of(v).kind == surfdat::ValueKind::real) {
        add(r.real(v, s));
      } else {
        add(r.integer(v, s));
      }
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
      // Every time step written before the end, however much of it the
      // buffer held: the two ways fill it in pieces of other sizes.
      out.write_out();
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
        r.zero_seconds();
        textio::FreeReader read(in, textio::FreeReader::AtEnd::branch);
        bool time_line_read = surfdat::read_time_step_items(read, layout_of(shape), true, 0, r);
        if (read.finish()) return true;
        if (read.began()) surfdat::fail_cut_short(in, shape.subhourly, r, time_line_read);
        return false;
      },
      [&shape](textio::Unit& out, const surfdat::SurfRecord& r) {
        surfdat::write_time_step_general(layout_of(shape), out, r);
      });
}

// rds and wrs as the program calls them.
inline PathOutcome fast_path(std::string_view input, const StepShape& shape) {
  const surfdat::StepLayout layout = layout_of(shape);
  return copy_steps(
      input, shape,
      [&](textio::Unit& in, surfdat::SurfRecord& r, const surfdat::SurfRecord* previous) {
        std::int32_t end_of_file = 0;
        surfdat::rds(layout, in, r, end_of_file, previous);
        return end_of_file == 0;
      },
      [&](textio::Unit& out, const surfdat::SurfRecord& r) { surfdat::wrs(layout, out, r); });
}

}  // namespace palbrex::testing_support
