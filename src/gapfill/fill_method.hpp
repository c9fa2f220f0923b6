#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "surfdat/surf_record.hpp"

namespace palbrex::gapfill {

// What became of a stretch: how it was filled, or why it was left as it is.
enum class Outcome : std::uint8_t {
  filled,             // by interpolation between its ends
  too_long,           // longer than the hour limit
  leading,            // the gap starts with the file: no value before it
  open_at_end,        // the input ended inside it
  end_value_missing,  // a value at one of its ends is itself missing
  substituted,        // from a neighbouring station
  no_donor,           // short enough to be substituted, but no station qualified
};

// The outcome as the change log names it: "filled", "too_long", ...
std::string_view outcome_name(Outcome outcome);

// Whether the outcome fills the stretch.
constexpr bool fills(Outcome outcome) { return outcome == Outcome::filled || outcome == Outcome::substituted; }

// The values a method gives the missing time steps of a stretch it fills.
class StretchFill {
 public:
  StretchFill() = default;
  StretchFill(const StretchFill&) = delete;
  StretchFill& operator=(const StretchFill&) = delete;
  virtual ~StretchFill() = default;

  // Puts the values of missing time step i (1 for the first) into `step`,
  // which holds that time step as read.
  virtual void apply(surfdat::SurfRecord& step, std::int32_t i) const = 0;
};

// A method's answer for a stretch: its fill, or why it has none.
struct Decision {
  Outcome outcome = Outcome::too_long;
  std::shared_ptr<const StretchFill> fill;  // for a stretch filled
  std::int32_t donor = 0;                   // of a substituted stretch: the station the values are from
  std::string audit = {};                   // of a substituted stretch: how ("from station 72519: r 0.953 ...")
};

// One way of filling the stretches of one series (a variable of a
// station), which the gap tracker asks about each stretch it finds. A
// method may keep what it needs of the stretch's time steps and of the
// time step before it.
class FillMethod {
 public:
  FillMethod() = default;
  FillMethod(const FillMethod&) = delete;
  FillMethod& operator=(const FillMethod&) = delete;
  virtual ~FillMethod() = default;

  // A stretch opens; `before` is the time step before its first, none when
  // the stretch starts with the file.
  virtual void open(const surfdat::SurfRecord* before) = 0;
  // Whether a stretch of `missing` missing time steps, still open, may yet
  // be filled: while it may, its time steps are held back.
  [[nodiscard]] virtual bool may_fill(std::int32_t missing) const = 0;
  // What becomes of a stretch of `missing` missing time steps that
  // `closing` ends; none when the input ended inside it, or, while it is
  // still open, when may_fill has said no. Nothing when the stretch is out
  // of the method's reach, so another method's answer stands.
  virtual std::optional<Decision> decide(const surfdat::SurfRecord* closing, std::int32_t missing) = 0;
};

}  // namespace palbrex::gapfill
