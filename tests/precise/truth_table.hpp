#pragma once
// Reads tests/precise/data/truth.tsv: the reference values of a JPL ephemeris
// for 64 instants (see data/truth-README.md for how they were made).

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mars {

struct TruthRow {
  std::string ut;  // as written: 2003-08-27T09:51 or with seconds
  // The UT calendar fields read from it.
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  double second = 0;
  std::string delta_t_text;              // dT_s as written, seconds
  std::map<std::string, double> values;  // every numeric column by its name

  double at(const std::string& column) const {
    const auto it = values.find(column);
    if (it == values.end()) {
      throw std::runtime_error("truth.tsv has no column " + column);
    }
    return it->second;
  }
};

inline std::string truth_table_path() {
  return std::string(MARS_SOURCE_DIR) + "/tests/precise/data/truth.tsv";
}

// Every row of the table; comment lines (#) skipped, the first other line
// taken as the column names. Throws on a file that cannot be read or a UT
// that is not of the form above.
inline std::vector<TruthRow> read_truth_table(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<std::string> columns;
  std::vector<TruthRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) {
      fields.push_back(field);
    }
    if (columns.empty()) {
      columns = fields;
      continue;
    }
    TruthRow row;
    row.ut = fields.at(0);
    const int read = std::sscanf(row.ut.c_str(), "%d-%d-%dT%d:%d:%lf", &row.year, &row.month,
                                 &row.day, &row.hour, &row.minute, &row.second);
    if (read < 5) {
      throw std::runtime_error("unreadable UT " + row.ut);
    }
    for (std::size_t i = 1; i < fields.size() && i < columns.size(); ++i) {
      if (columns[i] == "dT_s") {
        row.delta_t_text = fields[i];
      }
      char* end = nullptr;
      const double v = std::strtod(fields[i].c_str(), &end);
      if (end != fields[i].c_str() && *end == '\0') {
        row.values[columns[i]] = v;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace mars
