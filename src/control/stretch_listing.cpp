/*
 * Follows each stretch from its opening until its lines and change-log rows are out. Opening
 * appends it to a queue, closing sets its end and outcome, and each written time step is copied,
 * kept or logged for the stretches it falls in. Finished stretches leave only from the front of
 * the queue, which keeps the listing in order of first time step. A stretch to be logged as filled
 * must be closed before its time steps are written.
 */
#include "control/stretch_listing.hpp"

#include <string_view>
#include <utility>

#include "surfdat/records.hpp"
#include "surfdat/variables.hpp"
#include "textio/free_write.hpp"

namespace palbrex::control {

namespace {

constexpr std::string_view separator = "--------------------------------------------------";

void put_separators(textio::Unit& list) {
  textio::write_free(list, separator);
  textio::write_free(list);
  textio::write_free(list, separator);
}

// Cuts trailing blanks: with four letters and four blanks the last non-blank is at 3, so 4
// characters stay. For an all-blank label npos + 1 wraps to 0 and the result is empty.
std::string_view label(const surfdat::Series& series) {
  std::string_view text = surfdat::variable(series.var_type).summary_label;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

StretchListing::StretchListing(textio::Unit& list, ChangeLog* log, std::vector<surfdat::Series> series,
                               const surfdat::HeaderFacts& facts)
    : list_(list),
      log_(log),
      series_(std::move(series)),
      one_series_(series_.size() == 1),
      subhourly_(facts.subhourly),
      n_stations_(facts.n_stations),
      written_(facts.subhourly, facts.n_stations),
      open_(series_.size(), nullptr),
      writing_(series_.size()) {
  // Header positions count from 1, so position 1 is stored as 0. The entries must be in series
  // order, because rows_of looks them up by series number.
  for (std::int32_t index : facts.stn_index) stations_.push_back(static_cast<std::size_t>(index - 1));
}

void StretchListing::open(std::size_t s, std::int64_t seq, const surfdat::SurfRecord& step) {
  // Adding at the back and removing at the front of a deque leaves references to its other
  // elements valid, so the pointers in open_ and writing_ hold until their own stretch is popped.
  Stretch& stretch = stretches_.emplace_back();
  stretch.series = s;
  stretch.first = seq;
  stretch.opens_at = {step.end_year, step.end_jday, step.end_hour};
  open_[s] = &stretch;
  writing_[s].push_back(&stretch);
  if (one_series_) put_separators(list_);
}

void StretchListing::close(std::size_t s, std::int64_t last_seq, std::int32_t length, bool filled, bool closed) {
  Stretch& stretch = *open_[s];
  open_[s] = nullptr;
  stretch.last = last_seq;
  stretch.length = length;
  stretch.filled = filled;
  // A closed stretch is tallied one time step short of its length: a length of 5 counts as 4 here,
  // while the listing still says 5.
  tally_.count(filled, closed ? length - 1 : length);
}

void StretchListing::written(const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written,
                             std::int64_t seq, textio::Unit& output, textio::Unit::OutputMark before) {
  // The queue is ordered by first time step, so if the front one starts later, this time step
  // belongs to none of them.
  if (stretches_.empty() || stretches_.front().first > seq) return;
  // The list file gets the same lines: copied when they are still at hand.
  std::string_view lines = output.buffered_since(before);
  if (one_series_) {
    Stretch& stretch = stretches_.front();
    if (!lines.empty()) {
      list_.put(lines);
    } else {
      surfdat::wrs(subhourly_ ? 1 : 0, n_stations_, list_, as_written);
    }
    log_step(stretch, as_read, as_written);
  } else {
    written_.keep(seq, lines, as_written);
    if (log_ != nullptr) log_series_steps(seq, as_read, as_written);
  }
  // Has to come last: it may retire a stretch that ends at this very time step, whose line and
  // rows must be in place by then.
  put_done_stretches(seq);
}

// With several series, each stretch's rows, in the order of the stretches'
// first time steps, the rows of one stretch together: the first stretch
// still to be put logs its rows at once, the others keep theirs until then.
void StretchListing::log_series_steps(std::int64_t seq, const surfdat::SurfRecord& as_read,
                                      const surfdat::SurfRecord& as_written) {
  for (std::size_t s = 0; s < series_.size(); ++s) {
    std::deque<Stretch*>& writing = writing_[s];
    while (!writing.empty() && writing.front()->last < seq) writing.pop_front();
    if (writing.empty() || writing.front()->first > seq) continue;
    Stretch& stretch = *writing.front();
    // A view into rows_, which the next call overwrites, so it is used up before the loop moves
    // on.
    std::string_view rows = rows_of(stretch, as_read, as_written);
    if (&stretch == &stretches_.front()) {
      log_->put(rows);
    } else {
      waiting_rows_.add(stretch.rows, rows);
    }
  }
}

void StretchListing::log_step(const Stretch& stretch, const surfdat::SurfRecord& as_read,
                              const surfdat::SurfRecord& as_written) {
  if (log_ != nullptr) log_->put(rows_of(stretch, as_read, as_written));
}

// A stretch still open is not filled: only closing it fills it.
std::string_view StretchListing::rows_of(const Stretch& stretch, const surfdat::SurfRecord& as_read,
                                         const surfdat::SurfRecord& as_written) {
  const surfdat::Series& series = series_[stretch.series];
  rows_.clear();
  ChangeLog::add_rows(rows_, surfdat::variable(series.var_type), series.stn_id, stations_[stretch.series], subhourly_,
                      as_read, as_written, stretch.filled);
  return rows_;
}

void StretchListing::put_done_stretches(std::int64_t written_up_to) {
  // An open stretch has the largest possible `last`, so it holds back all those behind it. Take A
  // over steps 10 to 20 and B over 12 to 14: B waits until 20 is written, then A is put, B's held
  // rows go to the log, and B is put in the same loop.
  while (!stretches_.empty() && stretches_.front().last <= written_up_to) {
    Stretch& done = stretches_.front();
    if (!one_series_) put_whole(done);
    std::deque<Stretch*>& writing = writing_[done.series];
    // Without this, writing_ would keep a pointer to a stretch about to be destroyed. The front
    // may already be another one, since log_series_steps drops stretches whose time steps are
    // past.
    if (!writing.empty() && writing.front() == &done) writing.pop_front();
    stretches_.pop_front();
    // The next one's rows so far; its later ones are logged as they come.
    if (log_ != nullptr && !stretches_.empty()) waiting_rows_.put(stretches_.front().rows, *log_);
  }
  // The time steps no stretch still to be put needs.
  written_.drop_before(stretches_.empty() ? written_up_to + 1 : stretches_.front().first);
}

void StretchListing::put_whole(const Stretch& stretch) {
  const surfdat::Series& series = series_[stretch.series];
  put_separators(list_);
  textio::write_free(list_, "Station " + std::to_string(series.stn_id) + " " + std::string(label(series)) + ": " +
                                std::to_string(stretch.length) +
                                (stretch.length == 1 ? " time step, " : " time steps, ") +
                                (stretch.filled ? "filled" : "not filled"));
  // Relies on the kept lines still reaching back to stretch.first; put_done_stretches drops old
  // ones only after its loop.
  written_.put(stretch.first, stretch.last, list_);
}

std::string StretchListing::where() const {
  if (stretches_.empty()) return {};
  const std::array<std::int32_t, 3>& at = stretches_.front().opens_at;
  return "in replace, handling the gap that opens at the time step " + std::to_string(at[0]) + " " +
         std::to_string(at[1]) + " " + std::to_string(at[2]);
}

StretchTally StretchListing::tally() const { return tally_; }

}  // namespace palbrex::control
