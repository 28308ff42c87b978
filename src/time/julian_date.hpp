#pragma once
// The Julian date of an observation and the day count from J2000.0.

#include "time/observation_time.hpp"

namespace mars {

// Returns `t` with julian_day_number and julian_day_fraction filled in from
// its UT calendar fields year, month, day, hour, minute and second (all
// doubles, none validated: a day past the month's end, a negative hour or a
// month of 13 pass through the same formulas, since the day enters linearly).
//
// Years from 1582 on count as Gregorian, including 1 January to 14 October
// 1582; earlier years count as Julian calendar. The year is used as given:
// 90 is the year 90 AD.
//
// julian_day_number is the whole Julian day begun at the preceding noon UT;
// julian_day_fraction lies in [0, 1), exactly 0 at noon. The two are kept
// apart, never summed. Other fields are returned unchanged.
ObservationTime compute_julian_date(ObservationTime t);

// Days from JD 2451545.0 (J2000.0) in ephemeris time: the epoch is taken off
// the whole Julian day number first, then the fraction is added, then
// et_minus_ut_seconds / 86400 goes in front. Reads julian_day_number and
// julian_day_fraction of `t` only.
double compute_day_number(const ObservationTime& t, double et_minus_ut_seconds);

}  // namespace mars
