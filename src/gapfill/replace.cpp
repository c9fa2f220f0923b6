#include "gapfill/replace.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gapfill/interpolate.hpp"
#include "surfdat/records.hpp"
#include "textio/arithmetic.hpp"
#include "textio/files.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::gapfill {

namespace {

using surfdat::SurfRecord;
using textio::Unit;

constexpr std::string_view separator = "--------------------------------------------------";

// The fill of the chosen value over one closed gap, set up once.
class Fill {
 public:
  Fill(std::int32_t var_type, std::int32_t stn_index, std::int32_t gap_count, const LastValid& last,
       const LastValid& closing, std::int32_t closing_cloud_aux)
      : var_type_(var_type), station_(static_cast<std::size_t>(stn_index - 1)), cloud_aux_(closing_cloud_aux) {
    float weight = gap_weight(gap_count);
    switch (var_type) {
      case surfdat::wind:
        real_ = real_ramp(last.wind_speed, closing.wind_speed, weight);
        direction_ = direction_ramp(last.wind_dir, closing.wind_dir, weight);
        break;
      case surfdat::temp:
        real_ = real_ramp(last.temperature, closing.temperature, weight);
        break;
      case surfdat::rhum:
        integer_ = integer_ramp(last.rel_humidity, closing.rel_humidity, weight);
        break;
      case surfdat::cloud:
        integer_ = integer_ramp(last.cloud_cover, closing.cloud_cover, weight);
        break;
      default:
        real_ = real_ramp(last.pressure, closing.pressure, weight);
        break;
    }
  }

  // Puts the filled value(s) for time step i of the stretch into record.
  void apply(SurfRecord& record, std::int32_t i) const {
    switch (var_type_) {
      case surfdat::wind:
        record.wind_speed[station_] = real_.value(i);
        record.wind_dir[station_] = direction_.value(i);
        break;
      case surfdat::temp:
        record.temperature[station_] = real_.value(i);
        break;
      case surfdat::rhum:
        record.rel_humidity[station_] = integer_.value(i);
        break;
      case surfdat::cloud:
        record.cloud_cover[station_] = integer_.value(i);
        record.cloud_aux[station_] = cloud_aux_;
        break;
      default:
        record.pressure[station_] = real_.value(i);
        break;
    }
  }

 private:
  std::int32_t var_type_;
  std::size_t station_;
  std::int32_t cloud_aux_;
  RealRamp real_{};
  DirectionRamp direction_{};
  IntegerRamp integer_{};
};

// Handling a gap: a diagnostic names the time step at which it opens.
class HandlingGap final : public textio::Doing {
 public:
  explicit HandlingGap(const SurfRecord& opening)
      : Doing("in replace, handling the gap that opens at the time step "),
        year_(opening.end_year),
        day_(opening.end_jday),
        hour_(opening.end_hour) {}

  void describe(std::string& line) const override {
    line += what();
    line += std::to_string(year_) + " " + std::to_string(day_) + " " + std::to_string(hour_);
  }

 private:
  std::int32_t year_;
  std::int32_t day_;
  std::int32_t hour_;
};

// Whether an interpolation between these ends would use a missing value:
// the start of a gap that opens at the first time step, or, for wind, a
// direction that was not observed at either end.
bool ends_observed(std::int32_t var_type, const LastValid& last, const LastValid& closing) {
  switch (var_type) {
    case surfdat::wind:
      return !surfdat::is_missing(last.wind_speed) && !surfdat::is_missing(last.wind_dir) &&
             !surfdat::is_missing(closing.wind_dir);
    case surfdat::temp:
      return !surfdat::is_missing(last.temperature);
    case surfdat::rhum:
      return !surfdat::is_missing(last.rel_humidity);
    case surfdat::cloud:
      return !surfdat::is_missing(last.cloud_cover);
    default:
      return !surfdat::is_missing(last.pressure);
  }
}

// What handling one gap takes from the run, as replace() was given it.
struct GapRun {
  std::int32_t var_type;
  std::int32_t subhourly;
  std::int32_t stn_index;
  std::int32_t hour_limit;
  std::int32_t n_stations;
  Unit& input;
  Unit& output;
  Unit& list;
};

// Reads the held time steps back and writes each to the output file, then
// to the list file, filled when `fill` is given.
void write_stretch(const GapRun& run, Unit& scratch, std::int32_t gap_count, const Fill* fill, SurfRecord& record) {
  scratch.rewind();
  for (std::int32_t i = 1; i <= gap_count; ++i) {
    std::int32_t end_of_file = 0;
    surfdat::rds(run.subhourly, run.n_stations, scratch, record, end_of_file);
    if (end_of_file != 0) scratch.fail_end_of_file(textio::Message::end_of_file_held_step);
    if (fill != nullptr) fill->apply(record, i);
    Unit::OutputMark before = run.output.mark();
    surfdat::wrs(run.subhourly, run.n_stations, run.output, record);
    // The list file gets the same lines: copied when they are still at hand.
    std::string_view lines = run.output.buffered_since(before);
    if (!lines.empty()) {
      run.list.put(lines);
    } else {
      surfdat::wrs(run.subhourly, run.n_stations, run.list, record);
    }
  }
}

// The time steps held for a gap: how many, and whether the last of them
// closes it or the input ended first.
struct Held {
  std::int32_t count;
  bool closed;
};

// Holds the gap's time steps in the scratch file, the one in `record`
// first, reading on to the closing one, which is left in `record`.
Held hold_to_closing_step(const GapRun& run, Unit& scratch, SurfRecord& record) {
  Held held{1, false};
  surfdat::wrs(run.subhourly, run.n_stations, scratch, record);
  while (!held.closed) {
    std::int32_t end_of_file = 0;
    surfdat::rds(run.subhourly, run.n_stations, run.input, record, end_of_file);
    if (end_of_file != 0) return held;
    held.count = textio::store_integer(std::int64_t{held.count} + 1);
    surfdat::wrs(run.subhourly, run.n_stations, scratch, record);
    held.closed = surfdat::value_present(record, run.var_type, run.stn_index);
  }
  return held;
}

// The gap's steps: held, read on to the closing one, then written.
void handle_gap(const GapRun& run, SurfRecord& record, LastValid& last_valid, std::int32_t& end_of_input) {
  end_of_input = 0;
  textio::write_free(run.list, separator);
  textio::write_free(run.list);
  textio::write_free(run.list, separator);

  std::unique_ptr<Unit> scratch = textio::open_scratch();
  Held held = hold_to_closing_step(run, *scratch, record);
  if (!held.closed) {
    // No closing time step: the held ones go on as they were read.
    write_stretch(run, *scratch, held.count, nullptr, record);
    end_of_input = 1;
    scratch->close();
    return;
  }

  // The closing values as read, before the stretch is rewritten.
  const surfdat::StationObs closing_obs = record.station(run.stn_index);
  LastValid closing = all_values(closing_obs);
  std::optional<Fill> fill;
  if (held.count <= run.hour_limit && ends_observed(run.var_type, last_valid, closing)) {
    fill.emplace(run.var_type, run.stn_index, held.count, last_valid, closing, closing_obs.cloud_aux);
  }
  write_stretch(run, *scratch, held.count, fill ? &*fill : nullptr, record);
  refresh(last_valid, closing, run.var_type);
  scratch->close();
}

}  // namespace

void replace(std::int32_t var_type, std::int32_t subhourly, std::int32_t stn_index, std::int32_t hour_limit,
             std::int32_t n_stations, Unit& input, Unit& output, Unit& list, SurfRecord& record, LastValid& last_valid,
             std::int32_t& end_of_input) {
  HandlingGap doing(record);
  handle_gap({var_type, subhourly, stn_index, hour_limit, n_stations, input, output, list}, record, last_valid,
             end_of_input);
}

}  // namespace palbrex::gapfill
