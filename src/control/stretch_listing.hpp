#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "control/change_log.hpp"
#include "control/written_store.hpp"
#include "gapfill/stretch_tally.hpp"
#include "surfdat/prochd.hpp"
#include "surfdat/surf_record.hpp"
#include "textio/unit.hpp"

namespace palbrex::control {

using gapfill::StretchTally;

// Puts every stretch handled into the list file, and its values into the
// change log when there is one, as its time steps are written to the output.
//
// With one series, a stretch starts with three separator lines, written when
// it opens, and its time steps follow whole as they are written; a
// substituted one has a line before them that says where its values are
// from. With several, each stretch is put whole, in input order of its
// first time step: the separators, a line naming its station, variable,
// length and whether it was filled (where from, when substituted), then of
// each of its time steps the time line and that station's line as written,
// so that a network's list file stays a small part of its output; its
// change-log rows likewise, together.
class StretchListing {
 public:
  StretchListing(textio::Unit& list, ChangeLog* log, std::vector<surfdat::Series> series,
                 const surfdat::HeaderFacts& facts);

  // A stretch of series `s` opens at time step `seq`.
  void open(std::size_t s, std::int64_t seq, const surfdat::SurfRecord& step);
  // What becomes of the open stretch of series `s`, known before it ends:
  // it is left as it is.
  void decided(std::size_t s, gapfill::Outcome outcome) { open_[s]->outcome = outcome; }
  // A note on the open stretch of series `s`, which its line in the list
  // file of several series gives.
  void note(std::size_t s, std::string text) { open_[s]->note = std::move(text); }
  // The open stretch of series `s` ends at time step `last_seq`, its
  // closing one when `closed`, with what became of it.
  void close(std::size_t s, std::int64_t last_seq, std::int32_t length, const gapfill::Decision& decision,
             bool closed);
  // A time step written to the output as `written_text`, from `as_written`;
  // `as_read` holds its values as read: to every stretch it belongs to.
  // Inline for the common answer: most time steps are in no stretch.
  void written(std::int64_t seq, const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written,
               std::string_view written_text) {
    if (!stretches_.empty() && stretches_.front().first <= seq) in_stretch(seq, as_read, as_written, written_text);
  }

  // Where in the input the first stretch not yet listed opens, for a
  // diagnostic; empty when there is none.
  [[nodiscard]] std::string where() const;
  [[nodiscard]] StretchTally tally() const;

  // At the end of the input, every stretch closed and every time step up to
  // `last_seq` written: puts the stretches not put yet, then closes the
  // scratch file of the lines kept for listing, if one was made.
  void finish(std::int64_t last_seq) {
    put_done_stretches(last_seq);
    written_.close();
  }

 private:
  static constexpr std::int64_t open_end = std::numeric_limits<std::int64_t>::max();

  struct Stretch {
    std::size_t series;
    std::int64_t first;
    std::int64_t last = open_end;
    std::int32_t length = 0;
    gapfill::Outcome outcome = gapfill::Outcome::too_long;
    std::int32_t donor = 0;
    std::string audit;  // of a substituted stretch, where its values are from
    bool closed = false;
    std::string note;
    std::array<std::int32_t, 3> opens_at;  // year, day and hour, for a diagnostic
    std::int64_t entry = -1;  // with several series, where its first time step's lines are kept, once written
  };

  void in_stretch(std::int64_t seq, const surfdat::SurfRecord& as_read, const surfdat::SurfRecord& as_written,
                  std::string_view written_text);
  // Keeps the lines of time step `seq` that the stretches it belongs to need.
  void keep_lines(std::int64_t seq, const WrittenStore::Texts& texts);
  // The rows of time step `seq` of the stretch into the change log, from
  // its time line and its station's line as read and as written, each
  // without its line end.
  void log_step(const Stretch& stretch, std::int64_t seq, std::string_view time_line, std::string_view read,
                std::string_view written);
  void put_done_stretches(std::int64_t written_up_to);
  void put_whole(const Stretch& stretch);
  static std::string what_became(const Stretch& stretch);

  textio::Unit& list_;
  ChangeLog* log_;
  std::vector<surfdat::Series> series_;
  std::vector<std::size_t> stations_;
  StretchTally tally_;  // of every series
  bool one_series_;
  surfdat::StepLayout layout_;
  std::deque<Stretch> stretches_;  // in order of their first time step
  // With several series, of the time steps from the first one of the first
  // stretch still to be put on, the lines its stretches need.
  WrittenStore written_;
  std::deque<Stretch*> starting_;   // opened, their first time step not written yet
  std::vector<Stretch*> covering_;  // their first time step written, their last one not yet
  std::vector<Stretch*> open_;      // per series, its open stretch
  std::string read_text_;           // a time step's values as read, in the output's layout
  std::string rows_;                // reused for every time step
};

}  // namespace palbrex::control
