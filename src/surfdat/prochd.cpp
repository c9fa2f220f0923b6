#include "surfdat/prochd.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "surfdat/header_report.hpp"
#include "surfdat/surf_record.hpp"
#include "surfdat/variables.hpp"
#include "textio/arithmetic.hpp"
#include "textio/fixed_read.hpp"
#include "textio/fixed_text.hpp"
#include "textio/fixed_write.hpp"
#include "textio/format.hpp"
#include "textio/free_read.hpp"
#include "textio/free_write.hpp"
#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::surfdat {

namespace {

using textio::FixedText;
using textio::Format;
using textio::FreeReader;
using textio::Unit;

constexpr Format dataset_line{"(2A16,A64)"};
constexpr Format comment_count_line{"(I4)"};
constexpr Format comment_line{"(A80)"};
constexpr Format added_comment_line{"(A53,I8)"};
constexpr Format eight_column_line{"(A8)"};  // keyword line and extra line
constexpr Format keyword_parameters_line{"(A8,A12)"};
constexpr Format keyword_parameter3_line{"(A4)"};
constexpr Format subhourly_integer_line{"(9I6)"};
constexpr Format hourly_integer_line{"(8I6)"};
constexpr Format station_id_line{"(I8)"};
constexpr Format station_detail_line{"(I8,A6,2A20,F7.1)"};

constexpr std::string_view surf_dat_name = "SURF.DAT        ";
constexpr std::string_view id_list_keyword = "NONE    ";
constexpr std::string_view subhourly_version = "2.1             ";

// Copying a comment line: a diagnostic names which.
class ReadingComment final : public textio::Doing {
 public:
  explicit ReadingComment(std::int32_t number) : Doing("in prochd, copying comment line "), number_(number) {}
  void describe(std::string& line) const override {
    line += what();
    line += std::to_string(number_);
  }

 private:
  std::int32_t number_;
};

// The stations of the header, for the call.
struct StationList {
  explicit StationList(std::int32_t capacity)
      : ids(static_cast<std::size_t>(capacity), 0),
        codes(static_cast<std::size_t>(capacity)),
        texts1(static_cast<std::size_t>(capacity)),
        texts2(static_cast<std::size_t>(capacity)),
        values(static_cast<std::size_t>(capacity), 0.0F) {}

  std::vector<std::int32_t> ids;
  std::vector<FixedText<4>> codes;
  std::vector<FixedText<16>> texts1;
  std::vector<FixedText<16>> texts2;
  std::vector<float> values;
};

// The line of integers before the station list (eight of them, nine in a
// sub-hourly file), the last of which is the station count: read
// free-format and written in six-column fields.
std::int32_t copy_integer_line(Unit& input, Unit& output, bool subhourly) {
  textio::Doing doing("in prochd, copying the integer line ending with the station count");
  std::array<std::int32_t, 9> values{};
  std::size_t count = subhourly ? 9 : 8;
  {
    FreeReader read(input, FreeReader::AtEnd::error);
    for (std::size_t i = 0; i < count; ++i) read >> values[i];
    read.finish();
  }
  textio::FixedWriter write(output, subhourly ? subhourly_integer_line : hourly_integer_line);
  for (std::size_t i = 0; i < count; ++i) write << values[i];
  write.finish();
  return values[count - 1];
}

// The station list in its short form (the header keyword is NONE): one read
// of all IDs, written one per line.
void copy_station_ids(Unit& input, Unit& output, StationList& stations, std::int32_t n_stations) {
  textio::Doing doing("in prochd, copying the station IDs");
  FreeReader read(input, FreeReader::AtEnd::error);
  for (std::int32_t i = 0; i < n_stations; ++i) read >> stations.ids[static_cast<std::size_t>(i)];
  read.finish();
  textio::FixedWriter write(output, station_id_line);
  for (std::int32_t i = 0; i < n_stations; ++i) write << stations.ids[static_cast<std::size_t>(i)];
  write.finish();
}

// The station list in its long form: one read and one written line per
// station, its ID, code, two texts and one value.
void copy_station_details(Unit& input, Unit& output, StationList& stations, std::int32_t n_stations) {
  textio::Doing doing("in prochd, copying the station detail lines");
  for (std::size_t i = 0; std::cmp_less(i, n_stations); ++i) {
    FreeReader read(input, FreeReader::AtEnd::error);
    read >> stations.ids[i] >> stations.codes[i] >> stations.texts1[i] >> stations.texts2[i] >> stations.values[i];
    read.finish();
    textio::write_fixed(output, station_detail_line, stations.ids[i], stations.codes[i].view(),
                        stations.texts1[i].view(), stations.texts2[i].view(), stations.values[i]);
  }
}

// The comment lines, each read and written as it stands.
void copy_comments(Unit& input, Unit& output, std::int32_t comment_count) {
  for (std::int32_t i = 1; i <= comment_count; ++i) {
    ReadingComment doing(i);
    FixedText<80> comment;
    textio::read_fixed(input, comment_line, comment);
    textio::write_fixed(output, comment_line, comment.view());
  }
}

[[noreturn]] void report_var_type(Unit& list, Unit& console_out, std::int32_t var_type) {
  HeaderReport report(list, "Invalid Met Data Type");
  textio::write_free(list, "Expected " + numbers_text());
  report.reason("Requested type = ", var_type);
  report.stop(console_out);
}

[[noreturn]] void report_dataset(Unit& list, Unit& console_out, const FixedText<16>& dataset_name) {
  HeaderReport report(list, "Invalid SURF.DAT file");
  report.reason("Dataset name found = ", dataset_name.view());
  textio::write_free(list, std::string_view("Dataset name expected = "), std::string_view("SURF.DAT"));
  report.stop(console_out);
}

[[noreturn]] void report_too_many(Unit& list, Unit& console_out, std::int32_t n_stations, std::int32_t capacity) {
  HeaderReport report(list, "Too many stations");
  report.reason("Stations in header = ", n_stations);
  textio::write_free(list, std::string_view("Maximum stations = "), capacity);
  report.stop(console_out);
}

[[noreturn]] void report_station(Unit& list, Unit& console_out, std::string_view requested, std::int32_t stn_id,
                                 const StationList& stations, std::int32_t n_stations) {
  HeaderReport report(list, "Invalid Station ID");
  report.reason(requested, stn_id);
  textio::write_free(list, std::string_view("Station IDs found in SURF.DAT file:"));
  for (std::int32_t i = 1; i <= n_stations; ++i) {
    textio::write_free(list, i, stations.ids[static_cast<std::size_t>(i - 1)]);
  }
  report.stop(console_out);
}

// The dataset line, copied; its name must be SURF.DAT. Returns the
// dataset's version, which tells the sub-hourly layout.
FixedText<16> copy_dataset_line(Unit& list, Unit& input, Unit& output, Unit& console_out) {
  FixedText<16> dataset_name;
  FixedText<16> dataset_version;
  FixedText<64> dataset_label;
  {
    textio::Doing doing("in prochd, reading the dataset line");
    textio::read_fixed(input, dataset_line, dataset_name, dataset_version, dataset_label);
  }
  if (dataset_name != surf_dat_name) report_dataset(list, console_out, dataset_name);
  textio::write_fixed(output, dataset_line, dataset_name.view(), dataset_version.view(), dataset_label.view());
  return dataset_version;
}

// The comment count (one more for each line this program adds), the
// comments, then the added lines that record the interpolation of each
// series.
void copy_comment_section(Unit& input, Unit& output, std::span<const Series> targets) {
  std::int32_t comment_count = 0;
  {
    textio::Doing doing("in prochd, reading the comment count");
    FreeReader read(input, FreeReader::AtEnd::error);
    read >> comment_count;
    read.finish();
  }
  {
    textio::Doing doing("in prochd, writing the comment count");
    auto added = std::ranges::count_if(targets, [](const Series& target) { return target.substituted; });
    added += static_cast<std::int64_t>(targets.size());
    textio::write_fixed(output, comment_count_line, textio::store_integer(std::int64_t{comment_count} + added));
  }
  copy_comments(input, output, comment_count);
  textio::Doing doing("in prochd, writing the comment line that records the interpolation");
  for (const Series& target : targets) {
    const Variable& filled = variable(target.var_type);
    textio::write_fixed(output, added_comment_line, filled.added_comment, target.stn_id);
    if (target.substituted) textio::write_fixed(output, added_comment_line, filled.substituted_comment, target.stn_id);
  }
}

// The keyword line, and the two lines of its parameters unless the keyword
// is NONE; then, in a sub-hourly file, the line after them. Returns whether
// the station list is in its short form.
bool copy_keyword_lines(Unit& input, Unit& output, bool subhourly) {
  FixedText<8> header_keyword;
  {
    textio::Doing doing("in prochd, reading the keyword line");
    textio::read_fixed(input, eight_column_line, header_keyword);
  }
  textio::write_fixed(output, eight_column_line, header_keyword.view());
  bool id_list_form = header_keyword == id_list_keyword;
  if (!id_list_form) {
    FixedText<8> keyword_param1;
    FixedText<12> keyword_param2;
    FixedText<4> keyword_param3;
    textio::Doing doing("in prochd, reading the keyword parameter lines");
    textio::read_fixed(input, keyword_parameters_line, keyword_param1, keyword_param2);
    textio::read_fixed(input, keyword_parameter3_line, keyword_param3);
    textio::write_fixed(output, keyword_parameters_line, keyword_param1.view(), keyword_param2.view());
    textio::write_fixed(output, keyword_parameter3_line, keyword_param3.view());
  }
  if (subhourly) {
    FixedText<8> extra_text;
    textio::Doing doing("in prochd, reading the line after the keyword");
    textio::read_fixed(input, eight_column_line, extra_text);
    textio::write_fixed(output, eight_column_line, extra_text.view());
  }
  return id_list_form;
}

// The 1-based position of the station in the list, or 0; the last match
// wins when an ID is listed twice.
std::int32_t station_position(const StationList& stations, std::int32_t n_stations, std::int32_t stn_id) {
  std::int32_t position = 0;
  for (std::int32_t i = 1; i <= n_stations; ++i) {
    if (stations.ids[static_cast<std::size_t>(i - 1)] == stn_id) position = i;
  }
  return position;
}

}  // namespace

HeaderFacts prochd(Unit& list, Unit& input, Unit& output, std::int32_t capacity, std::span<const Series> targets,
                   Unit& console_out, std::span<const std::int32_t> donors) {
  StationList stations(capacity);
  for (const Series& target : targets) {
    if (!valid_var_type(target.var_type)) report_var_type(list, console_out, target.var_type);
  }

  FixedText<16> dataset_version = copy_dataset_line(list, input, output, console_out);
  copy_comment_section(input, output, targets);
  HeaderFacts facts;
  facts.layout.subhourly = dataset_version == subhourly_version;
  bool id_list_form = copy_keyword_lines(input, output, facts.layout.subhourly);

  // A count below zero lists no station, as a count of zero does; the time
  // steps then hold their time lines alone.
  const std::int32_t n_stations = std::max(copy_integer_line(input, output, facts.layout.subhourly), 0);
  if (n_stations > capacity) report_too_many(list, console_out, n_stations, capacity);
  if (id_list_form) {
    copy_station_ids(input, output, stations, n_stations);
  } else {
    copy_station_details(input, output, stations, n_stations);
  }
  facts.layout.n_stations = n_stations;
  facts.station_ids.assign(stations.ids.begin(), stations.ids.begin() + n_stations);

  for (const Series& target : targets) {
    std::int32_t stn_index = station_position(stations, n_stations, target.stn_id);
    if (stn_index == 0) report_station(list, console_out, "Requested station ID = ", target.stn_id, stations, n_stations);
    facts.stn_index.push_back(stn_index);
  }
  for (std::int32_t donor : donors) {
    if (station_position(stations, n_stations, donor) == 0) {
      report_station(list, console_out, "Requested donor station ID = ", donor, stations, n_stations);
    }
  }
  return facts;
}

}  // namespace palbrex::surfdat
