#include "surfdat/time_step_general.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/run_end.hpp"

namespace palbrex::surfdat {

namespace {

using textio::Format;

constexpr Format hourly_time_line{"(3I4)"};
constexpr Format subhourly_time_line{"(3I4,I5,3X,3I4,I5)"};

// The text of the station line's format, made from the table of station
// values: one blank before each value, then its Fw.d or Iw.
struct FormatText {
  std::array<char, 128> chars{};
  std::size_t size = 0;
  constexpr void add(std::string_view text) {
    for (char c : text) chars[size++] = c;
  }
  constexpr void add(int number) {
    if (number >= 10) add(number / 10);
    chars[size++] = static_cast<char>('0' + number % 10);
  }
  [[nodiscard]] constexpr std::string_view view() const { return {chars.data(), size}; }
};

constexpr FormatText station_line_text = [] {
  FormatText text;
  text.add("(");
  for (const StationField& field : station_field_table) {
    if (text.size > 1) text.add(",");
    text.add(field.kind == ValueKind::real ? "1X,F" : "1X,I");
    text.add(field.width);
    if (field.kind == ValueKind::real) {
      text.add(".");
      text.add(field.decimals);
    }
  }
  text.add(")");
  return text;
}();
constexpr Format station_line{station_line_text.view()};

// Whether the format's fields stand in the columns the fast paths place
// and check them in.
constexpr bool places_fields_at(const Format& format, std::span<const LineField> fields) {
  std::size_t column = 0;
  std::size_t k = 0;
  for (const textio::Descriptor& d : format.descriptors()) {
    column += static_cast<std::size_t>(d.skip_before);
    if (!d.takes_item()) {
      column += static_cast<std::size_t>(d.width);
      continue;
    }
    if (k == fields.size() || fields[k].offset != column || fields[k].width != d.width) return false;
    column += static_cast<std::size_t>(d.width);
    ++k;
  }
  return k == fields.size();
}
static_assert(places_fields_at(station_line, station_fields), "the station line's columns");
static_assert(places_fields_at(hourly_time_line, hourly_time_fields), "the hourly time line's columns");
static_assert(places_fields_at(subhourly_time_line, subhourly_time_fields), "the sub-hourly time line's columns");

// The time stamp of a time step whose time line was read whole: year, day
// and hour (and seconds, of the period's beginning in a sub-hourly file).
std::string time_stamp(bool subhourly, const SurfRecord& r) {
  const TimeFields& t = r.time();
  const std::int32_t hourly_stamp[] = {t.end_year, t.end_jday, t.end_hour};
  const std::int32_t subhourly_stamp[] = {t.beg_year, t.beg_jday, t.beg_hour, t.beg_sec};
  std::span<const std::int32_t> fields = hourly_stamp;
  if (subhourly) fields = subhourly_stamp;
  std::string text;
  for (std::int32_t value : fields) {
    if (!text.empty()) text += ' ';
    text += std::to_string(value);
  }
  return text;
}

// Writing a time step: a diagnostic names its time stamp and, while its
// station lines are written, the station.
class WritingTimeStep final : public textio::Doing {
 public:
  WritingTimeStep(const SurfRecord& record, bool subhourly)
      : Doing("in wrs, writing the time step "), record_(record), subhourly_(subhourly) {}

  void describe(std::string& line) const override {
    line += what();
    line += time_stamp(subhourly_, record_);
    if (station > 0) {
      line += ", the line of station ";
      line += std::to_string(station);
      line += " of the header";
    }
  }

  int station = 0;  // 1-based, in header order; 0 while the time line is written

 private:
  const SurfRecord& record_;
  bool subhourly_;
};

}  // namespace

bool read_time_step_items(textio::FreeReader& read, const StepLayout& layout, bool with_time,
                          std::int32_t first_station, SurfRecord& r) {
  if (with_time) {
    TimeFields t = r.time();
    if (layout.subhourly) {
      read >> t.beg_year >> t.beg_jday >> t.beg_hour >> t.beg_sec >> t.end_year >> t.end_jday >> t.end_hour >>
          t.end_sec;
    } else {
      read >> t.end_year >> t.end_jday >> t.end_hour;
    }
    r.set_time(t);
  }
  bool time_line_read = !read.met_end_of_file();
  for (auto s = static_cast<std::size_t>(first_station); std::cmp_less(s, layout.n_stations); ++s) {
    StationObs obs = r.station(s);
    for_each_station_value([&](auto v) { read >> obs.value(v); });
    r.set_station(s, obs);
  }
  return time_line_read;
}

void fail_cut_short(textio::Unit& file, bool subhourly, const SurfRecord& r, bool time_line_read) {
  std::string step =
      time_line_read ? "in the time step " + time_stamp(subhourly, r) + ", cut short" : "in a time step, cut short";
  textio::Doing cut(step);
  file.fail_end_of_file(textio::Message::end_of_file_in_time_step);
}

void write_time_step_general(const StepLayout& layout, textio::Unit& file, const SurfRecord& r) {
  WritingTimeStep doing(r, layout.subhourly);
  const TimeFields& t = r.time();
  if (layout.subhourly) {
    textio::write_fixed(file, subhourly_time_line, t.beg_year, t.beg_jday, t.beg_hour, t.beg_sec, t.end_year,
                        t.end_jday, t.end_hour, t.end_sec);
  } else {
    textio::write_fixed(file, hourly_time_line, t.end_year, t.end_jday, t.end_hour);
  }
  // A write of no values would still end an empty line.
  if (layout.n_stations == 0) return;
  textio::FixedWriter write(file, station_line);
  for (std::size_t s = 0; std::cmp_less(s, layout.n_stations); ++s) {
    doing.station = static_cast<int>(s) + 1;
    for_each_station_value([&](auto v) { write << r.value(v, s); });
  }
  write.finish();
}

}  // namespace palbrex::surfdat
