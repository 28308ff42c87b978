#pragma once
// The text report of one pass: the title, the UT date and time of the
// observation, the six results of the physical ephemeris in fixed formats,
// and the caption that points at the size reference of the drawing.

#include "classic/ephemeris_result.hpp"
#include "console/console.hpp"
#include "time/observation_time.hpp"

namespace mars {

// Prints rows 1 to 13 (colour as it stands) and leaves the cursor at row 14,
// column 1:
//   row 1   the title from column 26
//   row 3   "Date (Y,M,D):" with year, month and day as plain numbers
//   row 4   "Time (H,M,S UT):" with hour, minute and second as plain numbers
//   rows 5..10  central meridian, position angle and declination of Earth
//           (degrees, "###.##"), angular diameter (arc seconds, "###.#"),
//           phase (fraction, "###.###"), magnitude ("###.#"), each after an
//           18-character label, so every field starts in column 19
//   rows 11..13 the caption of the 24 arc second size reference
void print_report(Console& console, const ObservationTime& time, const EphemerisResult& results);

}  // namespace mars
