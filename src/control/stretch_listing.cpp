#include "control/stretch_listing.hpp"

#include <string_view>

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
      tallies_(series_.size()),
      one_series_(series_.size() == 1),
      subhourly_(facts.subhourly),
      n_stations_(facts.n_stations),
      written_(facts.subhourly, facts.n_stations),
      open_(series_.size(), nullptr) {
  for (std::int32_t index : facts.stn_index) stations_.push_back(static_cast<std::size_t>(index - 1));
}

void StretchListing::open(std::size_t s, std::int64_t seq, const surfdat::SurfRecord& step) {
  Stretch& stretch = stretches_.emplace_back();
  stretch.series = s;
  stretch.first = seq;
  stretch.where = "in replace, handling the gap that opens at the time step " + std::to_string(step.end_year) + " " +
                  std::to_string(step.end_jday) + " " + std::to_string(step.end_hour);
  open_[s] = &stretch;
  if (one_series_) put_separators(list_);
}

void StretchListing::close(std::size_t s, std::int64_t last_seq, std::int32_t length, bool filled, bool closed) {
  Stretch& stretch = *open_[s];
  open_[s] = nullptr;
  stretch.last = last_seq;
  stretch.length = length;
  stretch.filled = filled;
  StretchTally& tally = tallies_[s];
  std::int32_t missing = closed ? length - 1 : length;
  (filled ? tally.gaps_filled : tally.gaps_left) += 1;
  (filled ? tally.steps_filled : tally.steps_left) += missing;
}

void StretchListing::written(const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written,
                             std::int64_t seq, textio::Unit& output, textio::Unit::OutputMark before) {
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
    if (log_ != nullptr) logged_.emplace_back(as_read, as_written);
  }
  put_done_stretches(seq);
}

void StretchListing::log_step(const Stretch& stretch, const surfdat::SurfRecord& as_read,
                              const surfdat::SurfRecord& as_written) {
  if (log_ == nullptr) return;
  const surfdat::Series& series = series_[stretch.series];
  // A stretch still open is not filled: only a closing time step fills.
  log_->time_step(surfdat::variable(series.var_type), series.stn_id, stations_[stretch.series], subhourly_, as_read,
                  as_written, stretch.filled);
}

void StretchListing::put_done_stretches(std::int64_t written_up_to) {
  while (!stretches_.empty() && stretches_.front().last <= written_up_to) {
    if (!one_series_) put_whole(stretches_.front());
    stretches_.pop_front();
  }
  // The time steps no stretch still to be put needs.
  std::int64_t needed_from = stretches_.empty() ? written_up_to + 1 : stretches_.front().first;
  if (!logged_.empty()) {
    std::int64_t drop = std::min(needed_from - written_.first(), static_cast<std::int64_t>(logged_.size()));
    if (drop > 0) logged_.erase(logged_.begin(), logged_.begin() + drop);
  }
  written_.drop_before(needed_from);
}

void StretchListing::put_whole(const Stretch& stretch) {
  const surfdat::Series& series = series_[stretch.series];
  put_separators(list_);
  textio::write_free(list_, "Station " + std::to_string(series.stn_id) + " " + std::string(label(series)) + ": " +
                                std::to_string(stretch.length) +
                                (stretch.length == 1 ? " time step, " : " time steps, ") +
                                (stretch.filled ? "filled" : "not filled"));
  written_.put(stretch.first, stretch.last, list_);
  if (log_ == nullptr) return;
  for (std::int64_t seq = stretch.first; seq <= stretch.last; ++seq) {
    const auto& [as_read, as_written] = logged_[static_cast<std::size_t>(seq - written_.first())];
    log_step(stretch, as_read, as_written);
  }
}

std::string StretchListing::where() const { return stretches_.empty() ? std::string() : stretches_.front().where; }

StretchTally StretchListing::tally() const {
  StretchTally sum;
  for (const StretchTally& t : tallies_) {
    sum.gaps_filled += t.gaps_filled;
    sum.steps_filled += t.steps_filled;
    sum.gaps_left += t.gaps_left;
    sum.steps_left += t.steps_left;
  }
  return sum;
}

}  // namespace palbrex::control
