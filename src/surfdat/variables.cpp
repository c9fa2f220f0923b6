/*
 * Ties each variable's number to the record field that decides a gap, the fields a fill changes
 * and how, and its texts, so that callers can handle all five alike through one table.
 */
#include "surfdat/variables.hpp"

namespace palbrex::surfdat {

namespace {

using R = SurfRecord;

// Exactly one of the two member pointers is set in each field; Variable::present picks the array
// to test by which one is null.
constexpr Field wind_speed{"wind_speed", &R::wind_speed, nullptr, value_bit::wind_speed};
constexpr Field wind_dir{"wind_dir", &R::wind_dir, nullptr, value_bit::wind_dir};
constexpr Field cloud_aux{"cloud_aux", nullptr, &R::cloud_aux, value_bit::cloud_aux};
constexpr Field cloud_cover{"cloud_cover", nullptr, &R::cloud_cover, value_bit::cloud_cover};
constexpr Field temperature{"temperature", &R::temperature, nullptr, value_bit::temperature};
constexpr Field rel_humidity{"rel_humidity", nullptr, &R::rel_humidity, value_bit::rel_humidity};
// Named apart from the VarType value pressure, which the table below also uses.
constexpr Field pressure_field{"pressure", &R::pressure, nullptr, value_bit::pressure};

// Entries must stay in VarType order, since variable() indexes by number. The last number of an
// entry is how many owned_fields slots count; owned() hides the rest.
const std::array<Variable, 5> table = {{
    {wind,
     "wind",
     "Wind    ",
     "PALBREX: interpolate   Winds  in time for station ID ",
     wind_speed,
     {{{wind_speed, Fill::real}, {wind_dir, Fill::direction}}},
     2},
    {temp,
     "temperature",
     "Temp    ",
     "PALBREX: interpolate   Temps  in time for station ID ",
     temperature,
     {{{temperature, Fill::real}}},
     1},
    {rhum,
     "humidity",
     "RHum    ",
     "PALBREX: interpolate    RH    in time for station ID ",
     rel_humidity,
     {{{rel_humidity, Fill::integer}}},
     1},
    {cloud,
     "clouds",
     "Cloud   ",
     "PALBREX: interpolate   Cloud  in time for station ID ",
     cloud_cover,
     {{{cloud_cover, Fill::integer}, {cloud_aux, Fill::closing}}},
     2},
    {pressure,
     "pressure",
     "Pressure",
     "PALBREX: interpolate Pressure in time for station ID ",
     pressure_field,
     {{{pressure_field, Fill::real}}},
     1},
}};

}  // namespace

const std::array<Variable, 5>& variables() { return table; }

// The index is not checked: 1 gives the first entry, 5 the last.
const Variable& variable(std::int32_t var_type) { return table[static_cast<std::size_t>(var_type - 1)]; }

}  // namespace palbrex::surfdat
