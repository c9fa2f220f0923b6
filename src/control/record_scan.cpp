#include "control/record_scan.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "control/change_log.hpp"
#include "control/held_window.hpp"
#include "gapfill/fill_rules.hpp"
#include "gapfill/gap_tracker.hpp"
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
};

// One series as the scan follows it.
struct Follow {
  GapTracker tracker;
  std::int64_t holds_from = nobody;  // the first time step it still holds
  std::int64_t stretch_first = 0;
};

class Scan {
 public:
  Scan(const std::vector<surfdat::Series>& series, const gapfill::FillRules& rules, const surfdat::HeaderFacts& facts,
       RunFiles& files, ChangeLog* log)
      : facts_(facts),
        output_(*files.output),
        window_(facts.layout),
        listing_(*files.list, log, series, facts) {
    for (std::size_t s = 0; s < series.size(); ++s) {
      follows_.push_back({gapfill::track_series(rules, surfdat::variable(series[s].var_type),
                                                static_cast<std::size_t>(facts.stn_index[s] - 1))});
    }
  }

  // One time step read from the input, after `previous` (none for the first).
  void step(const SurfRecord& record, const SurfRecord* previous) {
    ++seq_;
    bool in_stretch = false;
    for (std::size_t s = 0; s < follows_.size(); ++s) {
      Answer answer = follows_[s].tracker.feed(record, previous);
      if (answer == Answer::pass) continue;
      in_stretch = true;
      settle(s, answer, record, false);
    }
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
  [[nodiscard]] StretchTally tally() const { return listing_.tally(); }

 private:
  // What the series' answer for the time step just read (or for the end of
  // the input) means for its stretch.
  void settle(std::size_t s, Answer answer, const SurfRecord& record, bool at_end) {
    Follow& follow = follows_[s];
    if (answer == Answer::pass) return;
    if (follow.stretch_first == 0) {
      follow.stretch_first = seq_;
      ++open_stretches_;
      listing_.open(s, seq_, record);
    }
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
    if (follow.tracker.stretch_open()) return;  // released, still open
    // Ended by its closing time step, or by the end of the input.
    // A closing time step is observed data: only the missing ones are filled.
    std::int64_t last_missing = at_end ? seq_ : seq_ - 1;
    if (answer == Answer::fill) fills_.push_back({follow.stretch_first, last_missing, follow.tracker.decision().fill});
    listing_.close(s, seq_, follow.tracker.stretch_length(), answer == Answer::fill, !at_end);
    follow.stretch_first = 0;
    --open_stretches_;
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
    }
    std::erase_if(fills_, [&](const PlacedFill& placed) { return placed.last <= seq; });
    write(held, *as_written, seq);
  }

  // The text written stays at hand in the output's buffer for the list file.
  void write(const SurfRecord& as_read, const SurfRecord& as_written, std::int64_t seq) {
    listing_.written(seq, as_read, as_written, surfdat::wrs(facts_.layout, output_, as_written));
  }

  const surfdat::HeaderFacts& facts_;
  textio::Unit& output_;
  HeldWindow window_;
  StretchListing listing_;
  std::vector<Follow> follows_;
  std::vector<PlacedFill> fills_;
  std::int64_t seq_ = 0;         // the number of the last time step read, from 1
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

StretchTally record_scan(const std::vector<surfdat::Series>& series, const gapfill::FillRules& rules, RunFiles& files,
                         textio::Unit& notice_out) {
  surfdat::HeaderFacts facts =
      surfdat::prochd(*files.list, *files.input, *files.output, surfdat::max_stations, series, notice_out);
  std::optional<ChangeLog> log;
  if (files.log) log.emplace(*files.log, facts.layout.subhourly);
  Scan scan(series, rules, facts, files, log ? &*log : nullptr);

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
  return scan.tally();
}

}  // namespace palbrex::control
