#include "control/record_scan.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "control/change_log.hpp"
#include "control/step_jumps.hpp"
#include "control/held_window.hpp"
#include "gapfill/fill_rules.hpp"
#include "gapfill/gap_tracker.hpp"
#include "report/figures.hpp"
#include "report/time_stamp.hpp"
#include "surfdat/missing_values.hpp"
#include "surfdat/record_fit.hpp"
#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"
#include "textio/run_end.hpp"

namespace palbrex::control {

namespace {

using gapfill::GapTracker;
using surfdat::SurfRecord;
using Answer = GapTracker::Answer;

constexpr std::int64_t nobody = std::numeric_limits<std::int64_t>::max();

// Time steps left in the window by stretches that can no longer be filled
// go out in batches of this many, not one by one.
constexpr std::int64_t release_batch = 256;

// A filled stretch whose missing time steps, first to last, may still be
// held.
struct PlacedFill {
  std::int64_t first;
  std::int64_t last;
  std::shared_ptr<const gapfill::StretchFill> fill;
  std::size_t series;
};

// One series as the scan follows it.
struct Follow {
  explicit Follow(GapTracker tracker) : tracker(std::move(tracker)) {}

  GapTracker tracker;
  std::int64_t holds_from = nobody;  // the first time step it still holds
  std::int64_t stretch_first = 0;
  report::TimeStamp opens_at;  // of its stretch's first time step, made text only for a warning
  Jump absent;                 // the time steps its stretch spans that the file does not hold, the first jump's note
  std::size_t station_series = 0;  // its place in Scan::stations_
};

// The series of one station that come one after another in the run's
// order. A time step in which none of them is in a gap, and whose line of
// the station has every value they test, passes them all: each would
// answer so, unchanged. Asked once per station rather than once per series,
// a network's many series cost little more than one at every time step
// where none of its series has a gap.
struct StationSeries {
  std::size_t station;  // 0-based position
  std::size_t first;    // the series [first, end)
  std::size_t end;
  surfdat::AnyMissing any_missing;  // of the values the series test
  std::size_t in_gap = 0;  // how many of the series are in a gap
};

// Warnings beyond the first few are counted, not kept.
constexpr std::size_t warnings_kept = 10;

class Scan {
 public:
  Scan(const std::vector<surfdat::Series>& series, const gapfill::FillRules& rules, const surfdat::HeaderFacts& facts,
       RunFiles& files, ChangeLog* log)
      : series_(series),
        facts_(facts),
        methods_(rules, facts.layout, facts.station_ids),
        output_(*files.output),
        window_(facts.layout),
        listing_(*files.list, log, series, facts) {
    for (std::size_t s = 0; s < series.size(); ++s) {
      const surfdat::Variable& variable = surfdat::variable(series[s].var_type);
      const auto station = static_cast<std::size_t>(facts.stn_index[s] - 1);
      follows_.emplace_back(methods_.track(variable, station));
      if (stations_.empty() || stations_.back().station != station) {
        stations_.push_back({station, s, s, {}});
      }
      stations_.back().end = s + 1;
      stations_.back().any_missing.add(surfdat::value_bit(variable.tested));
      follows_.back().station_series = stations_.size() - 1;
    }
  }

  // One time step read from the input, after `previous` (none for the first).
  void step(const SurfRecord& record, const SurfRecord* previous) {
    ++seq_;
    current_ = &record;
    previous_ = previous;
    bool in_stretch = false;
    for (const StationSeries& station : stations_) {
      if (station.in_gap == 0 && !station.any_missing.in(record, station.station)) continue;
      for (std::size_t s = station.first; s < station.end; ++s) {
        Answer answer = follows_[s].tracker.feed(record, previous);
        if (answer == Answer::pass) continue;
        in_stretch = true;
        settle(s, answer, record, false);
      }
    }
    methods_.see(record);
    if (!in_stretch && window_.empty()) {
      write(record, record, seq_);
      return;
    }
    // No series holds it and nothing waits before it: it goes out at once,
    // unless a value does not fit, which the window reports as it holds it.
    if (front_ > seq_ && window_.empty() && surfdat::fits_layout(facts_.layout, record)) {
      release(record, seq_);
      return;
    }
    // Every time step of a stretch passes through its text, held or not.
    window_.hold(record, seq_);
    if (front_ <= seq_) {
      window_.release_before(front_, [&](const SurfRecord& held, std::int64_t seq) { release(held, seq); });
    } else if (open_stretches_ == 0 || window_.size() >= release_batch) {
      release_all();
    }
  }

  // The input ended: open stretches go out as they are.
  void finish() {
    SurfRecord none;
    for (std::size_t s = 0; s < follows_.size(); ++s) settle(s, follows_[s].tracker.finish(), none, true);
    release_all();
    // Their scratch files are closed as any file is, failures reported.
    window_.close();
    listing_.finish(seq_);
  }

  [[nodiscard]] std::string where() const { return listing_.where(); }
  [[nodiscard]] ScanResult result() const { return {listing_.tally(), warnings_}; }

 private:
  // What the series' answer for the time step just read (or for the end of
  // the input) means for its stretch.
  void settle(std::size_t s, Answer answer, const SurfRecord& record, bool at_end) {
    Follow& follow = follows_[s];
    if (answer == Answer::pass) return;
    if (follow.stretch_first == 0) open_stretch(s, record);
    if (!at_end) count_absent(follow);
    if (answer == Answer::hold) {
      if (follow.holds_from == nobody) {
        follow.holds_from = seq_;
        front_ = std::min(front_, seq_);
      }
      return;
    }
    if (follow.holds_from != nobody) {
      bool was_front = follow.holds_from == front_;
      follow.holds_from = nobody;
      if (was_front) front_ = holds_from();
    }
    if (follow.tracker.stretch_open()) {
      // Released, still open: it is left as it is, for a reason known now.
      listing_.decided(s, follow.tracker.decision().outcome);
      return;
    }
    end_stretch(s, at_end);
  }

  void open_stretch(std::size_t s, const SurfRecord& record) {
    Follow& follow = follows_[s];
    follow.stretch_first = seq_;
    follow.opens_at = report::stamp_of(record);
    follow.absent = {};
    ++open_stretches_;
    ++stations_[follow.station_series].in_gap;
    listing_.open(s, seq_, record);
  }

  // The time steps absent just before the one read, which the stretch spans.
  void count_absent(Follow& follow) {
    if (previous_ == nullptr) return;
    if (jump_seq_ != seq_) {
      jump_ = jump_between(facts_.layout.subhourly, *previous_, *current_);
      jump_seq_ = seq_;
    }
    if (jump_.absent == 0) return;
    if (follow.absent.absent == 0) follow.absent.note = jump_.note;
    follow.absent.absent += jump_.absent;
  }

  // Ended by its closing time step, or by the end of the input.
  void end_stretch(std::size_t s, bool at_end) {
    Follow& follow = follows_[s];
    const gapfill::Decision& decision = follow.tracker.decision();
    // A closing time step is observed data: only the missing ones are filled.
    std::int64_t last_missing = at_end ? seq_ : seq_ - 1;
    if (decision.fill) fills_.push_back({follow.stretch_first, last_missing, decision.fill, s});
    if (gapfill::fills(decision.outcome) && follow.absent.absent > 0) warn_absent(s, follow.absent);
    listing_.close(s, seq_, follow.tracker.stretch_length(), decision, !at_end);
    follow.stretch_first = 0;
    --open_stretches_;
    --stations_[follow.station_series].in_gap;
  }

  // A filled stretch is filled by its count of time steps, whatever time
  // they span: a reviewer is told where the file's stamps jump inside one.
  void warn_absent(std::size_t s, const Jump& absent) {
    std::string spans = "spans " + std::to_string(absent.absent) + " absent time step" +
                        (absent.absent == 1 ? "" : "s") + " (" + absent.note + ")";
    listing_.note(s, spans);
    if (warnings_.first.size() < warnings_kept) {
      const surfdat::Series& series = series_[s];
      warnings_.first.push_back(std::string(surfdat::variable(series.var_type).option_name) + " at station " +
                                std::to_string(series.stn_id) + ": the gap filled from " +
                                report::stamp_text(follows_[s].opens_at, facts_.layout.subhourly) + " " + spans);
    }
    ++warnings_.count;
  }

  // The first time step any series still holds.
  std::int64_t holds_from() const {
    std::int64_t front = nobody;
    for (const Follow& follow : follows_) front = std::min(front, follow.holds_from);
    return front;
  }

  void release_all() {
    window_.release_before(nobody, [&](const SurfRecord& held, std::int64_t seq) { release(held, seq); });
  }

  void release(const SurfRecord& held, std::int64_t seq) {
    const SurfRecord* as_written = &held;
    for (const PlacedFill& placed : fills_) {
      if (placed.first > seq || seq > placed.last) continue;
      if (as_written == &held) filled_ = held;
      as_written = &filled_;
      placed.fill->apply(filled_, static_cast<std::int32_t>(seq - placed.first + 1));
      refuse_missing_marker(placed.series);
    }
    std::erase_if(fills_, [&](const PlacedFill& placed) { return placed.last <= seq; });
    write(held, *as_written, seq);
  }

  // A value worked out as 9999 would read back as missing where the run
  // says it filled: the run ends rather than write it.
  void refuse_missing_marker(std::size_t s) const {
    const surfdat::Series& series = series_[s];
    const surfdat::Variable& variable = surfdat::variable(series.var_type);
    if (variable.present(filled_, static_cast<std::size_t>(facts_.stn_index[s] - 1))) return;
    textio::end_run(textio::Message::filled_value_is_missing,
                    {surfdat::field_of(variable.tested).name, std::to_string(series.stn_id),
                     report::stamp_text(report::stamp_of(filled_), facts_.layout.subhourly)});
  }

  // The text written stays at hand in the output's buffer for the list file.
  void write(const SurfRecord& as_read, const SurfRecord& as_written, std::int64_t seq) {
    listing_.written(seq, as_read, as_written, surfdat::wrs(facts_.layout, output_, as_written));
  }

  const std::vector<surfdat::Series>& series_;
  const surfdat::HeaderFacts& facts_;
  gapfill::FillMethods methods_;
  textio::Unit& output_;
  HeldWindow window_;
  StretchListing listing_;
  std::vector<Follow> follows_;
  std::vector<StationSeries> stations_;
  std::vector<PlacedFill> fills_;
  std::int64_t seq_ = 0;         // the number of the last time step read, from 1
  const SurfRecord* current_ = nullptr;
  const SurfRecord* previous_ = nullptr;  // the time step read before it
  Jump jump_;                             // the time steps absent before it, once asked for
  std::int64_t jump_seq_ = 0;
  Warnings warnings_;
  std::int64_t front_ = nobody;  // holds_from(), kept up to date
  std::size_t open_stretches_ = 0;
  SurfRecord filled_;
};

// A diagnostic made while a stretch is open names the first of them.
class HandlingStretches final : public textio::Doing {
 public:
  explicit HandlingStretches(const Scan& scan) : Doing("in replace, handling a gap"), scan_(scan) {}
  void describe(std::string& line) const override { line += scan_.where(); }

 private:
  const Scan& scan_;
};

}  // namespace

ScanResult record_scan(const std::vector<surfdat::Series>& series, const RunSettings& settings, RunFiles& files,
                       textio::Unit& notice_out) {
  textio::Unit& header = files.header ? *files.header : *files.input;
  surfdat::HeaderFacts facts = surfdat::prochd(*files.list, header, *files.output, surfdat::max_stations, series,
                                               notice_out, settings.rules.donors);
  std::optional<ChangeLog> log;
  if (files.log) log.emplace(*files.log, facts.layout.subhourly, settings.log_changes_only, settings.substitution_asked());
  Scan scan(series, settings.rules, facts, files, log ? &*log : nullptr);

  // Read in turn into two records, so the one before stays at hand. Lines
  // in the written layout go through as they were read, a series reading
  // the values it needs from their text.
  SurfRecord records[2];
  const SurfRecord* previous = nullptr;
  std::int32_t end_of_file = 0;
  HandlingStretches doing(scan);
  for (int next = 0;; next ^= 1) {
    SurfRecord& record = records[next];
    surfdat::rds(facts.layout, *files.input, record, end_of_file, previous);
    if (end_of_file != 0) break;
    scan.step(record, previous);
    previous = &record;
  }
  scan.finish();
  return scan.result();
}

}  // namespace palbrex::control
