#include "table/columns.hpp"

#include <algorithm>

#include "cli/errors.hpp"

namespace mars::table {
namespace {

struct Named {
  Column column;
  std::string_view name;
};

constexpr Named kNames[] = {
    {Column::utc, "utc"},
    {Column::local, "local"},
    {Column::jd_ut, "jd_ut"},
    {Column::delta_t, "delta_t"},
    {Column::cm, "cm"},
    {Column::de, "de"},
    {Column::ds, "ds"},
    {Column::ss_lon, "ss_lon"},
    {Column::pa, "pa"},
    {Column::pa_limb, "pa_limb"},
    {Column::phase_angle, "phase_angle"},
    {Column::phase, "phase"},
    {Column::diameter, "diameter"},
    {Column::defect, "defect"},
    {Column::magnitude, "magnitude"},
    {Column::distance, "distance"},
    {Column::sun_distance, "sun_distance"},
    {Column::light_time, "light_time"},
    {Column::ls, "ls"},
    {Column::feature, "feature"},
    {Column::altitude, "altitude"},
    {Column::azimuth, "azimuth"},
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view column_name(Column c) { return kNames[static_cast<int>(c)].name; }

const std::vector<Column>& all_columns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> all;
    for (const Named& n : kNames) all.push_back(n.column);
    return all;
  }();
  return columns;
}

std::vector<Column> default_columns(bool with_local, bool with_site) {
  std::vector<Column> columns;
  if (with_local) columns.push_back(Column::local);
  for (Column c : {Column::utc, Column::cm, Column::de, Column::pa, Column::diameter, Column::phase,
                   Column::magnitude, Column::ls, Column::feature}) {
    columns.push_back(c);
  }
  if (with_site) {
    columns.push_back(Column::altitude);
    columns.push_back(Column::azimuth);
  }
  return columns;
}

std::vector<Column> parse_columns(std::string_view list, bool with_site) {
  std::vector<Column> columns;
  std::string_view rest = list;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = trim(rest.substr(0, comma));
    const Named* found = std::find_if(std::begin(kNames), std::end(kNames),
                                      [&](const Named& n) { return n.name == name; });
    if (found == std::end(kNames)) {
      std::string known;
      for (const Named& n : kNames) {
        if (!known.empty()) known += ",";
        known += n.name;
      }
      throw cli::UsageError(
          "--columns", list,
          name.empty() ? "an empty column name"
                       : "unknown column '" + std::string(name) + "' (known: " + known + ")");
    }
    if ((found->column == Column::altitude || found->column == Column::azimuth) && !with_site) {
      throw cli::UsageError("--columns", list, std::string(found->name) + " needs --site");
    }
    if (std::find(columns.begin(), columns.end(), found->column) != columns.end()) {
      // A JSON object cannot hold one key twice.
      throw cli::UsageError("--columns", list, "column '" + std::string(name) + "' given twice");
    }
    columns.push_back(found->column);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return columns;
}

bool needs_sun_geometry(const std::vector<Column>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](Column c) {
    return c == Column::ds || c == Column::ss_lon || c == Column::pa_limb || c == Column::ls;
  });
}

}  // namespace mars::table
