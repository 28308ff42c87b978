#include "presentation/report.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_console.hpp"

namespace mars {
namespace {

// The report of 27 November 1990, 0h UT, close to opposition.
ObservationTime opposition_time() {
  ObservationTime t;
  t.year = 1990;
  t.month = 11;
  t.day = 27;
  return t;
}

EphemerisResult opposition_results() {
  EphemerisResult r;
  r.central_meridian = 171.120954;
  r.position_angle = 323.991362;
  r.earth_declination = -8.894797;
  r.angular_diameter = 17.951447;
  r.phase = 0.999888;
  r.magnitude = -2.022753;
  return r;
}

std::vector<std::string> rows(const MemoryConsole& console, int from, int to) {
  std::vector<std::string> out;
  for (int row = from; row <= to; ++row) out.push_back(console.row_text(row));
  return out;
}

TEST(Report, RowsOfATypicalPass) {
  MemoryConsole console;
  print_report(console, opposition_time(), opposition_results());
  const std::vector<std::string> expected = {
      "                         PHYSICAL EPHEMERIS OF MARS",
      "",
      "Date (Y,M,D): 1990 , 11 , 27",
      "Time (H,M,S UT): 0 , 0 , 0",
      "Central meridian: 171.12",
      "P.A. of axis:     323.99",
      "Decl. of Earth:    -8.89",
      "Angular diameter:  18.0",
      "Phase:              1.000",
      "Magnitude:         -2.0",
      "  Angular diameter at",
      "    best opposition   ----------->",
      "     (24 arc sec)",
      "",
  };
  EXPECT_EQ(rows(console, 1, 14), expected);
  EXPECT_EQ(console.screen().cursor_row(), 14);
  EXPECT_EQ(console.screen().cursor_column(), 1);
  // The plain numbers end in a blank, so the date row is printed up to column 29.
  EXPECT_TRUE(console.screen().cell(3, 29).has_character);
  EXPECT_FALSE(console.screen().cell(3, 30).has_character);
  // The title starts in column 26; the arrow ends in column 34.
  EXPECT_EQ(console.screen().cell(1, 26).character, 'P');
  EXPECT_EQ(console.screen().cell(12, 34).character, '>');
  // Nothing is drawn and the colour is left as it was.
  EXPECT_TRUE(console.lines().empty());
  EXPECT_TRUE(console.colour_calls().empty());
}

TEST(Report, ResultFieldsAtTheirRoundingEdges) {
  const struct {
    const char* what;
    double EphemerisResult::*field;
    double value;
    int row;
    const char* text;
  } kCases[] = {
      {"carry to 360", &EphemerisResult::central_meridian, 359.996, 5, "Central meridian: 360.00"},
      {"zero angle", &EphemerisResult::position_angle, 0, 6, "P.A. of axis:       0.00"},
      {"negative rounding to zero keeps its sign", &EphemerisResult::earth_declination, -0.004, 7,
       "Decl. of Earth:    -0.00"},
      {"positive rounding to zero", &EphemerisResult::earth_declination, 0.004, 7,
       "Decl. of Earth:     0.00"},
      {"24 arc seconds", &EphemerisResult::angular_diameter, double(9.36f) / 0.39, 8,
       "Angular diameter:  24.0"},
      {"carry into the integer digit", &EphemerisResult::phase, 0.9995, 9,
       "Phase:              1.000"},
      {"a tenth", &EphemerisResult::phase, 0.1, 9, "Phase:              0.100"},
      {"negative half away from zero", &EphemerisResult::magnitude, -2.85, 10,
       "Magnitude:         -2.9"},
      {"half up", &EphemerisResult::magnitude, 1.25, 10, "Magnitude:          1.3"},
      {"too wide for the field", &EphemerisResult::central_meridian, 1000, 5,
       "Central meridian: %1000.00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EphemerisResult results = opposition_results();
    results.*c.field = c.value;
    MemoryConsole console;
    print_report(console, opposition_time(), results);
    EXPECT_EQ(console.row_text(c.row), c.text);
  }
}

TEST(Report, DateAndTimeRowsAsPlainNumbers) {
  const struct {
    const char* what;
    ObservationTime time;
    const char* date_row;
    const char* time_row;
  } kCases[] = {
      {"single digits",
       {1990, 9, 2, 6, 10, 0},
       "Date (Y,M,D): 1990 , 9 , 2",
       "Time (H,M,S UT): 6 , 10 , 0"},
      {"fractional seconds",
       {1990, 9, 2, 6, 10, 12.5},
       "Date (Y,M,D): 1990 , 9 , 2",
       "Time (H,M,S UT): 6 , 10 , 12.5"},
      {"negative hour after the time-zone shift",
       {1990, 9, 2, -2, 30, 0},
       "Date (Y,M,D): 1990 , 9 , 2",
       "Time (H,M,S UT):-2 , 30 , 0"},
      {"day past the month's end",
       {1990, 12, 32, 3, 0, 0},
       "Date (Y,M,D): 1990 , 12 , 32",
       "Time (H,M,S UT): 3 , 0 , 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryConsole console;
    print_report(console, c.time, opposition_results());
    EXPECT_EQ(console.row_text(3), c.date_row);
    EXPECT_EQ(console.row_text(4), c.time_row);
  }
}

}  // namespace
}  // namespace mars
