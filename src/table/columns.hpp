#pragma once
// The columns of mars-table: their names (CSV headers and JSON keys), the
// default set, and the list of --columns.

#include <string>
#include <string_view>
#include <vector>

namespace mars::table {

enum class Column {
  utc,
  local,
  jd_ut,
  delta_t,
  cm,
  de,
  ds,
  ss_lon,
  pa,
  pa_limb,
  phase_angle,
  phase,
  diameter,
  defect,
  magnitude,
  distance,
  sun_distance,
  light_time,
  ls,
  feature,
  altitude,
  azimuth,
};

std::string_view column_name(Column c);

// All columns in the order above, for --help.
const std::vector<Column>& all_columns();

// utc cm de pa diameter phase magnitude ls feature, with local first when a
// zone is given and altitude azimuth last with a site.
std::vector<Column> default_columns(bool with_local, bool with_site);

// The names of a --columns list, separated by commas (blanks around them
// ignored). Throws cli::UsageError for an empty list, an unknown name, or
// altitude/azimuth without a site.
std::vector<Column> parse_columns(std::string_view list, bool with_site);

// Whether any of `columns` needs the sub-solar geometry (ds, ss_lon, pa_limb, ls).
bool needs_sun_geometry(const std::vector<Column>& columns);

}  // namespace mars::table
