#include "control/stretch_listing.hpp"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "surfdat/time_step_layout.hpp"
#include "surfdat/time_step_write.hpp"
#include "surfdat/variables.hpp"
#include "textio/free_write.hpp"

namespace palbrex::control {

namespace {

constexpr std::string_view separator = "--------------------------------------------------";

// The three separator lines as three free-format statements write them (a
// blank, the text, the line end), made once and put in one piece: a
// network has many stretches.
void put_separators(textio::Unit& list) {
  static const std::string lines = [] {
    std::string line = " " + std::string(separator) + "\r\n";
    return line + " \r\n" + line;
  }();
  list.put(lines);
  list.end_statement();
}

// Cuts trailing blanks: with four letters and four blanks the last non-blank is at 3, so 4
// characters stay. For an all-blank label npos + 1 wraps to 0 and the result is empty.
std::string_view label(const surfdat::Series& series) {
  std::string_view text = surfdat::variable(series.var_type).summary_label;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The line of the station at 0-based position `s` in a time step's text.
std::string_view station_line(std::string_view step, bool subhourly, std::size_t s) {
  return step.substr(surfdat::station_line_offset(subhourly, s), surfdat::station_line_width);
}

}  // namespace

// "filled", "not filled" or "substituted from station 72519: r 0.953 ...".
std::string StretchListing::what_became(const Stretch& stretch) {
  if (!stretch.audit.empty()) return "substituted " + stretch.audit;
  return gapfill::fills(stretch.outcome) ? "filled" : "not filled";
}

StretchListing::StretchListing(textio::Unit& list, ChangeLog* log, std::vector<surfdat::Series> series,
                               const surfdat::HeaderFacts& facts)
    : list_(list),
      log_(log),
      series_(std::move(series)),
      one_series_(series_.size() == 1),
      layout_(facts.layout),
      written_(facts.layout.subhourly, log != nullptr),
      open_(series_.size(), nullptr) {
  for (std::int32_t index : facts.stn_index) stations_.push_back(static_cast<std::size_t>(index - 1));
}

void StretchListing::open(std::size_t s, std::int64_t seq, const surfdat::SurfRecord& step) {
  Stretch& stretch = stretches_.emplace_back();
  stretch.series = s;
  stretch.first = seq;
  stretch.opens_at = {step.time().end_year, step.time().end_jday, step.time().end_hour};
  open_[s] = &stretch;
  if (one_series_) {
    put_separators(list_);
  } else {
    starting_.push_back(&stretch);
  }
}

void StretchListing::close(std::size_t s, std::int64_t last_seq, std::int32_t length, const gapfill::Decision& decision,
                           bool closed) {
  Stretch& stretch = *open_[s];
  open_[s] = nullptr;
  stretch.last = last_seq;
  stretch.length = length;
  stretch.outcome = decision.outcome;
  stretch.donor = decision.donor;
  stretch.audit = decision.audit;
  stretch.closed = closed;
  tally_.count(decision.outcome, closed ? length - 1 : length);
}

void StretchListing::in_stretch(std::int64_t seq, const surfdat::SurfRecord& as_read,
                                const surfdat::SurfRecord& as_written, std::string_view written_text) {
  WrittenStore::Texts texts{written_text, written_text};
  if (log_ != nullptr && &as_read != &as_written) {
    // The values a fill replaced, as the output's layout writes them; one
    // too wide for its field is left blank.
    read_text_.resize(written_text.size());
    surfdat::format_time_step(read_text_.data(), layout_, as_read, surfdat::Misfit::blank);
    texts.read = read_text_;
  }
  if (one_series_) {
    // A substituted stretch is held until it is decided, so its first time
    // step comes after its audit is known.
    const Stretch& stretch = stretches_.front();
    if (seq == stretch.first && !stretch.audit.empty()) textio::write_free(list_, "Substituted " + stretch.audit);
    list_.put(written_text);
    if (log_ != nullptr) {
      const bool subhourly = layout_.subhourly;
      const std::size_t s = stations_[stretch.series];
      log_step(stretch, seq, written_text.substr(0, surfdat::time_line_width(subhourly)),
               station_line(texts.read, subhourly, s), station_line(written_text, subhourly, s));
    }
  } else {
    keep_lines(seq, texts);
  }
  put_done_stretches(seq);
}

void StretchListing::keep_lines(std::int64_t seq, const WrittenStore::Texts& texts) {
  while (!starting_.empty() && starting_.front()->first <= seq) {
    covering_.push_back(starting_.front());
    starting_.pop_front();
  }
  std::uint32_t stations = 0;
  for (const Stretch* stretch : covering_) {
    stations |= surfdat::station_bit(static_cast<std::int32_t>(stations_[stretch->series]) + 1);
  }
  if (stations != 0) {
    std::int64_t entry = written_.keep(texts, stations);
    for (Stretch* stretch : covering_) {
      if (stretch->entry < 0) stretch->entry = entry;
    }
  }
  std::erase_if(covering_, [&](const Stretch* stretch) { return stretch->last <= seq; });
}

void StretchListing::log_step(const Stretch& stretch, std::int64_t seq, std::string_view time_line,
                              std::string_view read, std::string_view written) {
  const surfdat::Series& series = series_[stretch.series];
  rows_.clear();
  log_->add_rows(rows_, {&surfdat::variable(series.var_type), series.stn_id, stretch.outcome, stretch.donor},
                 {time_line, read, written, stretch.closed && seq == stretch.last});
  log_->put(rows_);
}

void StretchListing::put_done_stretches(std::int64_t written_up_to) {
  while (!stretches_.empty() && stretches_.front().last <= written_up_to) {
    if (!one_series_) put_whole(stretches_.front());
    stretches_.pop_front();
  }
  // The lines no stretch still to be put needs: a later stretch's are kept
  // after those of the first one's first time step.
  bool first_kept = !stretches_.empty() && stretches_.front().entry >= 0;
  written_.drop_before(first_kept ? stretches_.front().entry : written_.end());
}

// The separators, the line that names the stretch and, of each of its time
// steps, the time line and its station's line, with its change-log rows.
void StretchListing::put_whole(const Stretch& stretch) {
  const surfdat::Series& series = series_[stretch.series];
  put_separators(list_);
  // Its pieces written one after another, not joined first: a network has
  // many stretches, and the joined texts took a tenth of such a run.
  textio::write_free(list_, "Station ", std::to_string(series.stn_id), " ", label(series), ": ",
                     std::to_string(stretch.length), stretch.length == 1 ? " time step, " : " time steps, ",
                     what_became(stretch), stretch.note.empty() ? "" : ", ", stretch.note);
  // Its time steps' lines are kept one entry after another, each read once
  // for both files.
  const std::size_t s = stations_[stretch.series];
  const std::size_t time_line_width = surfdat::time_line_width(layout_.subhourly);
  std::int64_t entry = stretch.entry;
  for (std::int64_t seq = stretch.first; seq <= stretch.last; ++seq) {
    WrittenStore::Lines lines = written_.lines(entry, s);
    list_.put(lines.time_line);
    list_.put(lines.written);
    if (log_ != nullptr) {
      log_step(stretch, seq, lines.time_line.substr(0, time_line_width), lines.read,
               lines.written.substr(0, surfdat::station_line_width));
    }
    entry = lines.next;
  }
}

std::string StretchListing::where() const {
  if (stretches_.empty()) return {};
  const std::array<std::int32_t, 3>& at = stretches_.front().opens_at;
  return "in replace, handling the gap that opens at the time step " + std::to_string(at[0]) + " " +
         std::to_string(at[1]) + " " + std::to_string(at[2]);
}

StretchTally StretchListing::tally() const { return tally_; }

}  // namespace palbrex::control
