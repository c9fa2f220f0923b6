#include "control/record_scan.hpp"

#include <cstdint>
#include <optional>

#include "control/change_log.hpp"
#include "gapfill/last_valid.hpp"
#include "gapfill/replace.hpp"
#include "surfdat/prochd.hpp"
#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"

namespace palbrex::control {

StretchTally record_scan(const RunSettings& settings, RunFiles& files, textio::Unit& notice_out) {
  std::int32_t n_stations = 0;
  std::int32_t stn_index = 0;
  std::int32_t subhourly = 0;
  surfdat::prochd(*files.list, *files.input, *files.output, surfdat::max_stations, settings.stn_id, settings.var_type,
                  notice_out, n_stations, stn_index, subhourly);

  std::optional<ChangeLog> log;
  if (files.log) log.emplace(*files.log);
  StretchAccount account(surfdat::variable(settings.var_type), settings.stn_id, static_cast<std::size_t>(stn_index - 1),
                         subhourly != 0, log ? &*log : nullptr);

  surfdat::SurfRecord record;
  std::int32_t end_of_file = 0;
  surfdat::rds(subhourly, n_stations, *files.input, record, end_of_file);
  if (end_of_file != 0) return account.tally();
  gapfill::LastValid last_valid = gapfill::all_values(record.station(stn_index));

  while (end_of_file == 0) {
    if (surfdat::value_present(record, settings.var_type, stn_index)) {
      gapfill::refresh(last_valid, gapfill::all_values(record.station(stn_index)), settings.var_type);
      surfdat::wrs(subhourly, n_stations, *files.output, record);
    } else {
      std::int32_t end_of_input = 0;
      gapfill::replace(settings.var_type, subhourly, stn_index, settings.hour_limit, n_stations, *files.input,
                       *files.output, *files.list, record, last_valid, account, end_of_input);
      if (end_of_input != 0) break;
    }
    surfdat::rds(subhourly, n_stations, *files.input, record, end_of_file);
  }
  return account.tally();
}

}  // namespace palbrex::control
