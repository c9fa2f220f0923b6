#include "control/record_scan.hpp"

#include <cstdint>

#include "gapfill/last_valid.hpp"
#include "gapfill/replace.hpp"
#include "surfdat/prochd.hpp"
#include "surfdat/records.hpp"
#include "surfdat/surf_record.hpp"

namespace palbrex::control {

void record_scan(const RunSettings& settings, RunFiles& files, textio::Unit& console_out) {
  std::int32_t n_stations = 0;
  std::int32_t stn_index = 0;
  std::int32_t subhourly = 0;
  surfdat::prochd(*files.list, *files.input, *files.output, surfdat::max_stations, settings.stn_id, settings.var_type,
                  console_out, n_stations, stn_index, subhourly);

  surfdat::SurfRecord record;
  // The other stations' lines go through as they were read.
  record.want_only(surfdat::station_bit(stn_index));
  std::int32_t end_of_file = 0;
  surfdat::rds(subhourly, n_stations, *files.input, record, end_of_file);
  if (end_of_file != 0) return;
  gapfill::LastValid last_valid = gapfill::all_values(record.station(stn_index));

  while (end_of_file == 0) {
    if (surfdat::value_present(record, settings.var_type, stn_index)) {
      gapfill::refresh(last_valid, gapfill::all_values(record.station(stn_index)), settings.var_type);
      surfdat::wrs(subhourly, n_stations, *files.output, record);
    } else {
      std::int32_t end_of_input = 0;
      gapfill::replace(settings.var_type, subhourly, stn_index, settings.hour_limit, n_stations, *files.input,
                       *files.output, *files.list, record, last_valid, end_of_input);
      if (end_of_input != 0) return;
    }
    surfdat::rds(subhourly, n_stations, *files.input, record, end_of_file);
  }
}

}  // namespace palbrex::control
