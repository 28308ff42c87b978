#pragma once
// The settings of a run: read from the settings file, shown, and confirmed,
// or asked for afresh and written to a new file.

#include <optional>

#include "config/settings.hpp"
#include "config/settings_file.hpp"
#include "console/console.hpp"

namespace mars {

// Clears the screen, reads the settings file of `folder` and shows its values
// under "Data read from Mars.Cfg, <header>", then asks
// "Run with these values (Y/n) ". Any answer but "n" or "N" accepts: the
// result holds the texts and time_zone_hours, latitude_step_degrees,
// longitude_step_degrees and flattening converted from them
// (et_minus_ut_seconds is left 0; the driver converts it at every pass).
//
// "n" or "N" runs the settings dialogue below the rows shown; a file that is
// missing or ends too soon clears the screen, shows a not-found row and runs
// the dialogue. The dialogue writes a new file (its flattening default is .41
// with `cga_fallback`, else .73), clears the screen and the result is nullopt:
// the caller starts again from the display mode.
//
// Throws ProgramError naming the file when the new file cannot be written;
// the old file is then intact. Any exception during the dialogue (the end of
// input, Ctrl-C) leaves the old file intact.
std::optional<Settings> load_settings(Console& console, SettingsFolder& folder, bool cga_fallback);

// The dialogue alone: five questions, their answers (or the defaults for
// empty answers) written under the fixed header line, then the screen is
// cleared. Starts with an empty row, at the cursor as it stands.
void run_settings_dialogue(Console& console, SettingsFolder& folder, bool cga_fallback);

}  // namespace mars
