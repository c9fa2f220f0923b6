/*
 * Turns the inventory into one JSON document by walking it from the top: the input and its limits,
 * the time stamps, the completeness asked for, then the series of each station. The helpers share
 * one JsonWriter and write into whatever object or array is open, so the order of calls is the
 * order of the text. A missing stamp, expected step, hour limit or fill figure is written as null
 * under its key, while the periods of a series and the substitute limit are left out when they do
 * not apply.
 */
#include <charconv>
#include <string>

#include "report/completeness/period_figures.hpp"
#include "report/completeness/period_texts.hpp"
#include "report/figures.hpp"
#include "report/forms.hpp"
#include "report/json/json_writer.hpp"

namespace palbrex::report {

namespace {

void member(JsonWriter& json, std::string_view name, std::int64_t value) {
  json.key(name);
  json.integer(value);
}

void stamp(JsonWriter& json, std::string_view name, const std::optional<TimeStamp>& stamp) {
  json.key(name);
  // The key is already written here, so a value has to follow it: null completes the member.
  if (!stamp) return json.null();
  json.begin_object();
  member(json, "year", stamp->year);
  member(json, "jday", stamp->jday);
  member(json, "hour", stamp->hour);
  member(json, "second", stamp->sec);
  json.end_object();
}

void time_stamps(JsonWriter& json, const StepFindings& steps) {
  member(json, "time_steps", steps.time_steps);
  stamp(json, "first", steps.first);
  stamp(json, "last", steps.last);
  json.key("expected_step");
  steps.expected_step ? json.integer(*steps.expected_step) : json.null();
  member(json, "out_of_step", steps.out_of_step);
  json.key("out_of_step_listed");
  json.begin_array();
  // The count above is a field of its own, not taken from the length of this list.
  for (const OutOfStep& s : steps.listed) {
    json.begin_object();
    member(json, "time_step", s.position);
    stamp(json, "stamp", s.stamp);
    stamp(json, "previous", s.previous);
    member(json, "step", s.step);
    json.end_object();
  }
  json.end_array();
}

// Null without fill rules, as the CSV form leaves them empty.
void fill_members(JsonWriter& json, const std::optional<gapfill::StretchTally>& fill, bool substitutes) {
  // An empty tally stands in when there is no fill, so that the figures still give their names and
  // the keys stay the same.
  for (const FillFigure& figure : fill_figures(fill.value_or(gapfill::StretchTally{}), substitutes)) {
    json.key(figure.name);
    fill ? json.integer(figure.value) : json.null();
  }
}

// A limit as given: a number as a number, a list by variable as a text.
void limit_member(JsonWriter& json, std::string_view key, const std::optional<std::string>& given) {
  json.key(key);
  std::int64_t number = 0;
  // An absent and an empty limit both give null. Otherwise the whole text has to read as a number:
  // "6" gives 6, while "6,3" stops at the comma and "+6" at the sign, so both stay strings, as
  // does a number too large for 64 bits.
  if (!given || given->empty()) {
    json.null();
  } else if (auto [end, fault] = std::from_chars(given->data(), given->data() + given->size(), number);
             fault == std::errc() && end == given->data() + given->size()) {
    json.integer(number);
  } else {
    json.string(*given);
  }
}

// The periods of a series, and what it shares with the others.
struct SharedPeriods {
  // A reference, so the inventory has to outlive this.
  const Completeness& completeness;
  // Worked out once and used for every series, in the order of completeness.periods.
  std::vector<PeriodTexts> texts;
};

void periods(JsonWriter& json, const SeriesEntry& entry, const SharedPeriods& shared) {
  const Completeness& completeness = shared.completeness;
  json.key("periods");
  json.begin_array();
  for (std::size_t p = 0; p < completeness.periods.size(); ++p) {
    // One index serves for the periods, the counts and the texts, so the series must have a count
    // for each period.
    PeriodFigures f = figures_of(completeness.periods[p], entry.period_present[p], completeness.asked.threshold);
    json.begin_object();
    json.key("period");
    json.string(shared.texts[p].label);
    json.key("first");
    json.string(shared.texts[p].first);
    json.key("last");
    json.string(shared.texts[p].last);
    member(json, "expected", f.expected);
    member(json, "present", f.present);
    member(json, "absent", f.absent);
    json.key("percent");
    json.number(one_decimal(f.percent_tenths));
    json.key("meets");
    json.boolean(f.meets);
    json.end_object();
  }
  json.end_array();
}

void series(JsonWriter& json, const NamedSeries& named, const std::optional<SharedPeriods>& shared, bool substitutes) {
  const SeriesStats& s = named.entry->stats;
  json.begin_object();
  json.key("variable");
  json.string(named.name);
  member(json, "time_steps", s.time_steps());
  member(json, "present", s.present());
  member(json, "missing", s.missing());
  json.key("missing_percent");
  // Multiplied by 100 before the division to keep the decimal: 5 missing of 200 time steps are 500
  // / 200, or 25 tenths, written as 2.5.
  json.number(one_decimal(tenths(s.missing() * 100, s.time_steps())));
  member(json, "gaps", s.gaps());
  member(json, "longest_gap", s.longest_gap());
  stamp(json, "longest_gap_start", s.longest_gap_start());
  json.key("mean_gap");
  // For example, 10 missing time steps in 4 gaps give a mean of 2.5.
  json.number(one_decimal(tenths(s.missing(), s.gaps())));
  for (std::size_t b = 0; b < gap_bin_count; ++b) member(json, gap_bin_names[b], s.gap_bins()[b]);
  fill_members(json, named.entry->fill, substitutes);
  if (shared) periods(json, *named.entry, *shared);
  json.end_object();
}

void completeness_asked(JsonWriter& json, const std::optional<Completeness>& completeness) {
  json.key("completeness");
  if (!completeness) return json.null();
  json.begin_object();
  json.key("by");
  json.string(name_of(completeness->asked.by));
  json.key("threshold");
  json.number(completeness->asked.threshold.text());
  json.end_object();
}

}  // namespace

void json_form(const Inventory& inventory, const ReportSink& write) {
  JsonWriter json(write);
  json.begin_object();
  json.key("input");
  json.string(inventory.input_name);
  json.key("subhourly");
  json.boolean(inventory.subhourly);
  limit_member(json, "hour_limit", inventory.hour_limit);
  if (inventory.substitutes) limit_member(json, "substitute", inventory.substitute);
  time_stamps(json, inventory.steps);
  completeness_asked(json, inventory.completeness);
  // Stays empty without completeness, and series() then writes no periods.
  std::optional<SharedPeriods> shared;
  if (inventory.completeness)
    shared.emplace(SharedPeriods{*inventory.completeness, period_texts(*inventory.completeness)});
  json.key("stations");
  json.begin_array();
  for (const StationEntry& station : inventory.stations) {
    json.begin_object();
    member(json, "station", station.id);
    json.key("series");
    json.begin_array();
    // The joint series is listed only with completeness, as it is about the periods.
    for (const NamedSeries& named : named_series(station, inventory.completeness.has_value())) {
      series(json, named, shared, inventory.substitutes);
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.end_object();
  // The writer may still hold text it has not passed on, so without this call the end of the
  // document would be lost.
  json.finish();
}

}  // namespace palbrex::report
