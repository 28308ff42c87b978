#include "driver/program.hpp"

#include <iterator>
#include <optional>
#include <utility>

#include "base/text_to_number.hpp"
#include "classic/angle_constants.hpp"
#include "classic/physical_ephemeris.hpp"
#include "classic/positions.hpp"
#include "config/settings_dialogue.hpp"
#include "presentation/disc_drawing.hpp"
#include "presentation/labels.hpp"
#include "presentation/report.hpp"
#include "time/date_entry.hpp"
#include "time/julian_date.hpp"

namespace mars {

namespace {

// The rows of the introductory screen from row 3 to row 18, each printed from
// `column` and ended; an empty text leaves its row blank.
struct IntroductionRow {
  int column;
  const char* text;
};

constexpr IntroductionRow kIntroductionRows[] = {
    {23, "MARS-EPHEMERIS, A TERMINAL EDITION"},
    {1, ""},
    {1, "    FOR ANY DATE AND TIME, WITH THE DISC DRAWN ON A 640 BY 350 PIXEL SCREEN"},
    {1, " POSITIONS OF EARTH AND MARS: LOW-PRECISION TRIGONOMETRIC SERIES OF THE ORBITS"},
    {1, " ORIENTATION OF MARS: THE IAU ROTATION ELEMENTS OF ITS POLE AND PRIME MERIDIAN"},
    {1, ""},
    {1, " THE PROGRAM ASKS FOR A DATE AND UT TIME, THEN PRESENTS OBSERVATIONAL DATA"},
    {1, " ABOUT THE PLANET MARS, AS WELL AS A LINE DRAWING REPRESENTING THE TILT AND"},
    {1, " SIZE OF MARS AS COMPARED TO THE MOST FAVORABLE OPPOSITION."},
    {1, ""},
    {1, " CENTRAL MERIDIAN = THE MARTIAN MERIDIAN OF LATITUDE FACING TOWARDS EARTH"},
    {1, " P. A. OF AXIS    = THE POSITION ANGLE OF THE MARTIAN POLE"},
    {1, " DECL. OF EARTH   = THE AMOUNT OF MARS AXIS TILT RELATIVE TO EARTH"},
    {1, " ANGULAR DIAMETER = APPARENT MARS DIAMETER IN ARC SECONDS"},
    {1, " PHASE            = PER CENT OF PLANET ILLUMINATED BY AS SEEN FROM EARTH"},
    {1, " MAGNITUDE        = BRIGHTNESS IN STELLAR MAGNITUDES"},
};

constexpr const char* kContinuePrompt = "                      DO YOU WANT TO CONTINUE (Y/N)";
constexpr const char* kAnotherDatePrompt = "** ANOTHER DATE (Y/N) **";

}  // namespace

DisplayMode select_display_mode(Console& console, DisplayMode mode) {
  try {
    console.set_display_mode(kModeEga);
  } catch (const DisplayModeUnavailable&) {
    console.set_display_mode(kModeCga);
    mode.cga_fallback = true;
  }
  return mode;
}

bool show_introduction(Console& console) {
  console.set_cursor(1, 1);
  console.tab_to_column(25);
  console.print_line("PHYSICAL EPHEMERIS OF MARS");
  console.print_line();
  for (const IntroductionRow& row : kIntroductionRows) {
    if (row.column > 1) {
      console.tab_to_column(row.column);
    }
    console.print_line(row.text);
  }
  console.print_line();
  const std::string answer = console.input_text(kContinuePrompt);
  return !(answer == "N" || answer == "n");
}

void run_pass(ProgramState& state, Console& console, Clock& clock) {
  console.clear_screen();
  if (!state.display_mode.cga_fallback) {
    console.set_colours(7, 0);
  }
  state.settings.et_minus_ut_seconds = text_to_number(state.settings.et_minus_ut_text);
  state.time = enter_observation_time(console, clock, state.settings.time_zone_hours);
  show_pass(state, console);
}

void show_pass(ProgramState& state, Console& console) {
  const AngleConstants k = set_angle_constants();
  state.time.day_number = compute_day_number(state.time, state.settings.et_minus_ut_seconds);
  const EphemerisResult positions = compute_positions(state.time.day_number, k);
  console.print_line();
  const RotationElements rotation = read_rotation_elements(state.data_list);
  state.results = compute_physical_ephemeris(state.time.day_number, positions, rotation, k);

  print_report(console, state.time, state.results);
  print_reference_bars(console);
  draw_disc(console, state.results, state.settings, state.display_mode.cga_fallback);
  state.feature_name =
      print_feature_label(console, state.results.central_meridian, state.feature_name);
  print_pole_labels(console);
}

bool ask_another_date(Console& console) {
  console.set_cursor(15, 1);
  const std::string answer = console.input_text(kAnotherDatePrompt);
  return answer == "Y" || answer == "y";
}

void run_program(Console& console, Clock& clock, SettingsFolder& folder) {
  ProgramState state;
  // Start-up, repeated from the display mode each time the settings dialogue
  // has written a new file.
  for (;;) {
    state.display_mode = select_display_mode(console, state.display_mode);
    if (!show_introduction(console)) {
      console.end_program();
    }
    std::optional<Settings> accepted =
        load_settings(console, folder, state.display_mode.cga_fallback);
    if (accepted) {
      state.settings = std::move(*accepted);
      break;
    }
  }
  for (;;) {
    run_pass(state, console, clock);
    if (!ask_another_date(console)) {
      console.end_program();
    }
    state.data_list.restore();
    console.clear_screen();
  }
}

}  // namespace mars
