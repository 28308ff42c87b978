#include "presentation/report.hpp"

#include <iterator>
#include <string>

#include "presentation/number_format.hpp"

namespace mars {

namespace {

// "Label: " followed by the three values as plain numbers, separated by commas.
void print_triple(Console& console, const char* label, double a, double b, double c) {
  std::string line = label;
  line += format_plain_number(a);
  line += ",";
  line += format_plain_number(b);
  line += ",";
  line += format_plain_number(c);
  console.print_line(line);
}

// One result row: an 18-character label, then the value in its field.
struct ResultRow {
  const char* label;
  int integer_places;
  int decimals;
};

constexpr ResultRow kResultRows[] = {
    {"Central meridian: ", 3, 2}, {"P.A. of axis:     ", 3, 2}, {"Decl. of Earth:   ", 3, 2},
    {"Angular diameter: ", 3, 1}, {"Phase:            ", 3, 3}, {"Magnitude:        ", 3, 1},
};

}  // namespace

void print_report(Console& console, const ObservationTime& time, const EphemerisResult& results) {
  console.set_cursor(1, 1);
  console.tab_to_column(26);
  console.print_line("PHYSICAL EPHEMERIS OF MARS");
  console.print_line();
  print_triple(console, "Date (Y,M,D):", time.year, time.month, time.day);
  print_triple(console, "Time (H,M,S UT):", time.hour, time.minute, time.second);

  const double values[] = {
      results.central_meridian, results.position_angle, results.earth_declination,
      results.angular_diameter, results.phase,          results.magnitude,
  };
  for (std::size_t i = 0; i < std::size(kResultRows); ++i) {
    const ResultRow& row = kResultRows[i];
    std::string line = row.label;
    line += format_numeric_field(values[i], row.integer_places, row.decimals);
    console.print_line(line);
  }

  console.print_line("  Angular diameter at");
  console.print_line("    best opposition   ----------->");
  console.print_line("     (24 arc sec)");
}

}  // namespace mars
