#pragma once
// The dialogue that fixes the instant of an observation: the system date and
// time are offered, or a date and a local time are typed; the local time is
// then shifted to Universal Time and the Julian date is formed.

#include <string_view>

#include "console/console.hpp"
#include "time/clock.hpp"
#include "time/observation_time.hpp"

namespace mars {

// True for the answers that keep the system value: exactly "Y", exactly "y",
// or the empty answer. Case counts; "yes", "N" and everything else are no.
bool is_yes_answer(std::string_view answer);

// Shifts a local time to UT: hour + time_zone_hours (hours east of UT are
// negative: EDT 4, EST 5), then one rollover: an hour of 24 or more loses 24
// and the day grows by 1. Done once only and never carried into the month or
// year (31 January becomes day 32 of January); a negative hour stays negative
// and the day is not decreased. Other fields are returned unchanged.
ObservationTime shift_to_universal_time(ObservationTime local, double time_zone_hours);

// Runs the date and time questions from row 3 of a cleared screen:
//   "Current Date YYYY,MM,DD" (the system date's texts, leading zeros shown),
//   "   Use system date (Y/n) ", else "YR,MO,DAY  " for three numbers;
//   the system time "HH:MM:SS" on its own line,
//   "Use system time (Y/n) ", else "Enter Local Time, (H,M,S) " for three.
// The clock is read once for the date and once for the time. The screen is
// cleared, the time shifted by `time_zone_hours` (shift_to_universal_time)
// and the Julian date computed; day_number is left 0 for the caller.
// Nothing typed is validated: a month of 13 or a fractional day go through.
ObservationTime enter_observation_time(Console& console, Clock& clock, double time_zone_hours);

}  // namespace mars
