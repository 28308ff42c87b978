#pragma once
// An instant of the command line as the interactive program would have been
// given it: its UT calendar date and time in the program's own calendar.

#include <string>

#include "time/observation_time.hpp"
#include "timescale/civil_time.hpp"

namespace mars {

// The UT calendar fields of `m` as the program counts dates: Gregorian from
// 1582 on, the Julian calendar before (the program takes years before 1582
// as Julian), so that compute_julian_date gives back the instant's Julian
// date. Seconds carry the microseconds. The Julian date fields are left 0.
ObservationTime program_time_of(Micros m);

// "1990-11-27 00:00:00 UT" (with ".mmm" or ".uuuuuu" when the instant has them).
std::string universal_time_text(Micros m);

}  // namespace mars
