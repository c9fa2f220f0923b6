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
// fields and the values of the wanted stations, and how the reading ended.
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
  std::uint32_t wanted = surfdat::every_station;  // for the fast way
};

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

inline std::string step_values(const surfdat::SurfRecord& r, const StepShape& shape) {
  std::string values;
  auto add = [&values](const auto& value) { values.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (auto field : {r.beg_year, r.beg_jday, r.beg_hour, r.beg_sec, r.end_year, r.end_jday, r.end_hour, r.end_sec}) {
    add(field);
  }
  for (std::int32_t stn_index = 1; stn_index <= shape.n_stations; ++stn_index) {
    if ((shape.wanted & surfdat::station_bit(stn_index)) != 0) add(r.station(stn_index));
  }
  return values;
}

// Reads every time step of `input` into a record that wants the stations
// `record_wants` and writes it out again, with read_step(unit, record) ->
// bool (false at the end of the file) and write_step(unit, record).
template <class ReadStep, class WriteStep>
PathOutcome copy_steps(std::string_view input, const StepShape& shape, std::uint32_t record_wants, ReadStep read_step,
                       WriteStep write_step) {
  using textio::Unit;
  PathOutcome outcome;
  int out_fd = memory_file("");
  {
    Unit in({.number = textio::unit_no::input, .name = "in", .handle = memory_file(input), .owns_handle = true});
    Unit out({.number = textio::unit_no::output, .name = "out", .handle = out_fd, .owns_handle = false});
    surfdat::SurfRecord record;
    record.want_only(record_wants);
    try {
      // Bounded: a file of empty time steps ("/" lines) is long but finite.
      for (int step = 0; step < 100000 && read_step(in, record); ++step) {
        outcome.steps.push_back(step_values(record, shape));
        write_step(out, record);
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
// values (the end of the file inside it an error), one fixed-format write of
// each of its lines.
inline PathOutcome general_path(std::string_view input, const StepShape& shape) {
  return copy_steps(
      input, shape, surfdat::every_station,
      [&shape](textio::Unit& in, surfdat::SurfRecord& r) {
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
      input, shape, shape.wanted,
      [&](textio::Unit& in, surfdat::SurfRecord& r) {
        std::int32_t end_of_file = 0;
        surfdat::rds(subhourly, shape.n_stations, in, r, end_of_file);
        return end_of_file == 0;
      },
      [&](textio::Unit& out, const surfdat::SurfRecord& r) { surfdat::wrs(subhourly, shape.n_stations, out, r); });
}

}  // namespace palbrex::testing_support
