// The whole screen of one pass, cell for cell: the report, the size bars, the
// drawn disc as braille dots, the labels. A grid that is mirrored, tilted the
// wrong way, shifted by a pixel or scaled wrongly changes cells of the drawing
// and fails here, where a bounding box or a count of lines would not.
//
// The pictures are the program's own output for 27 November 1990 0h UT
// (ET - UT 57 s, time zone 0, grid every 15 degrees), as the README shows it,
// checked by eye when they were taken: south at the top, the declination of
// Earth -8.89 degrees tilting the equator so that the south pole faces us,
// the disc of 18.0" within the 24" bars.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "doubles/fixed_clock.hpp"
#include "doubles/memory_console.hpp"
#include "driver/program.hpp"

namespace mars {
namespace {

std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// The last screen of a pass of 1990-11-27 0h UT with flattening `flattening`.
std::string pass_screen(bool ega_available, const char* flattening) {
  MemoryConsole console({"n", "1990,11,27", "n", "0,0,0"}, ega_available);
  FixedClock clock("12-24-2026", "17:00:00");
  ProgramState state;
  state.display_mode = select_display_mode(console, state.display_mode);
  // Only the ET - UT text is read by a pass; the other settings are numbers.
  state.settings.et_minus_ut_text = std::string("57");
  state.settings.latitude_step_degrees = state.settings.longitude_step_degrees = 15;
  state.settings.flattening = std::stod(flattening);
  run_pass(state, console, clock);
  return console.screens().back();
}

void expect_picture(const std::string& got, const std::vector<std::string>& want) {
  const std::vector<std::string> rows = rows_of(got);
  ASSERT_EQ(rows.size(), want.size()) << got;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i], want[i]) << "row " << i + 1 << "\n" << got;
  }
}

TEST(PassPicture, SixteenColourScreen) {
  expect_picture(pass_screen(true, ".73"),
                 {R"(                         PHYSICAL EPHEMERIS OF MARS)",
                  R"()",
                  R"(Date (Y,M,D): 1990 , 11 , 27                  SOUTH \/ POLE)",
                  R"(Time (H,M,S UT): 0 , 0 , 0)",
                  R"(Central meridian: 171.12                          ⢀⣀⣀⣀⣀⣀)",
                  R"(P.A. of axis:     323.99                     ⢀⣠⣴⣶⣿⣻⣻⣋⣟⣟⣟⣿⣷⣶⣄⡀)",
                  R"(Decl. of Earth:    -8.89                   ⢀⣴⣿⢿⣵⣋⣞⣁⣏⣀⣇⣸⣄⣳⣘⣪⡿⣿⣶⡀)",
                  R"(Angular diameter:  18.0              |    ⣰⡿⡵⣅⣞⣀⣞⣀⣸⣀⣀⣇⣀⣧⣀⣹⣀⣱⣨⢧⣿⣦    |)",
                  R"(Phase:              1.000            |   ⢰⣿⣸⣁⣞ ⢸  ⡇  ⡇ ⢸  ⣇ ⢳⣀⣣⣻⡆   |)",
                  R"(Magnitude:         -2.0              |   ⢸⣇⡇⢠⠏⠉⡟⠉⠉⡏⠉⠉⡏⠉⠹⡉⠉⢹⠉⠉⡇⢸⣈⣷   |)",
                  R"(  Angular diameter at                |   ⢸⡏⡏⢹⡒⠒⡗⠒⠒⡗⠒⠒⡗⠒⠒⡗⠒⢺⠒⠒⡏⢹⢣⡏   |)",
                  R"(    best opposition   ----------->   |    ⢻⣳⠒⣗⠲⢷⠤⠤⡧⠤⠤⡧⠤⢼⠤⠤⡼⠖⢲⠓⣾⡿⠁   |)",
                  R"(     (24 arc sec)                          ⠳⣷⡚⣤⠼⡤⠤⢧⠤⠤⡧⠤⣼⠤⢤⠧⢤⢟⣾⠟⠁)",
                  R"(                                            ⠈⠛⢾⣶⣛⣶⠼⡤⠤⡧⢤⠧⣴⣞⣶⡷⠟⠁)",
                  R"(                                                ⠉⠛⠛⠛⠛⠛⠛⠛⠛⠉)",
                  R"()",
                  R"()",
                  R"(                                              NORTH /\ POLE)",
                  R"(      PROMINENT FEATURE AT MERIDIAN: CIMMERIUM MARE AND ELYSIUM)",
                  R"()",
                  R"()",
                  R"()",
                  R"()",
                  R"()",
                  R"()"});
}

TEST(PassPicture, TwoColourScreen) {
  expect_picture(pass_screen(false, ".41"),
                 {R"(                         PHYSICAL EPHEMERIS OF MARS)",
                  R"()",
                  R"(Date (Y,M,D): 1990 , 11 , 27                  SOUTH \/ POLE)",
                  R"(Time (H,M,S UT): 0 , 0 , 0)",
                  R"(Central meridian: 171.12                          ⣀⣀⣀⣀⣀⣀)",
                  R"(P.A. of axis:     323.99                     ⢀⣤⣶⢿⣿⣿⣫⣋⣟⣟⣿⣿⡻⣶⣤⡀)",
                  R"(Decl. of Earth:    -8.89                   ⢀⡼⣻⢿⡵⢭⠾⢤⣇⣀⣇⣘⡤⠵⡬⠷⡵⢟⢷⣄)",
                  R"(Angular diameter:  18.0              |    ⣰⠟⡾⢥⠮⢤⣎⣀⣸⣀⣀⣇⣀⣣⣀⣹⡠⠽⡬⢷⡻⣧    |)",
                  R"(Phase:              1.000            |   ⢰⡿⡼⣀⣞⣀⣸⣀⡀⡇  ⡇ ⢸⢀⣀⣇⣀⣹⣀⢷⢽⡇   |)",
                  R"(Magnitude:         -2.0              |   ⢸⣃⣇⢠⠃ ⡏ ⠉⡏⠉⠉⡏⠉⠹⡍ ⢸  ⡇⣸⣈⣿   |)",
                  R"(  Angular diameter at                |   ⢸⣇⡇⠹⡍⠉⡏⠉⠉⡗⠒⠒⡗⠒⢚⡏⠉⢹⠉⠉⡏⢹⣱⡇   |)",
                  R"(    best opposition   ----------->   |    ⢻⡽⡉⢷⠒⢻⠒⠒⡗⠒⠒⡗⠒⢺⠒⠒⡞⠒⣺⢉⣟⡟    |)",
                  R"(     (24 arc sec)                          ⠙⢿⣟⢖⠚⣖⠒⢳⠒⠒⡗⠒⡺⠒⢲⠓⣲⣳⡿⠋)",
                  R"(                                             ⠙⠻⢿⣿⣶⣚⣖⣒⣗⣲⣓⣶⣿⡿⠟⠋)",
                  R"(                                                 ⠉⠉⠉⠙⠋⠉⠉⠉)",
                  R"()",
                  R"()",
                  R"(                                              NORTH /\ POLE)",
                  R"(      PROMINENT FEATURE AT MERIDIAN: CIMMERIUM MARE AND ELYSIUM)",
                  R"()",
                  R"()",
                  R"()",
                  R"()",
                  R"()",
                  R"()"});
}

}  // namespace
}  // namespace mars
