#pragma once
// TT minus UT for the instant of a table row, when it is not given.
//
// From 1960-01-01 on the clock time is taken as UTC, and UT as equal to it
// (UT1 - UTC stays under 0.9 s): TT - UT is then 32.184 s plus TAI - UTC,
// the leap seconds (and the rate offsets of 1960 to 1971) that ERFA's eraDat
// knows. After its last leap second the last value holds; eraDat flags the
// years past its release as doubtful, which is not a failure here.
//
// Before 1960, the polynomial expressions of Espenak and Meeus (2006) for
// delta T, from the historical record back to -500 and the parabola of
// Morrison and Stephenson (2004) before it.

#include "timescale/civil_time.hpp"

namespace mars {

// The year of 1960-01-01T00:00 UT from which ERFA's leap seconds are used.
inline constexpr int kLeapSecondsFromYear = 1960;

// TT - UT in seconds at the UT instant `m`.
double automatic_delta_t(Micros m);

// The delta T polynomials before 1960, at the decimal year `y` (year + (month
// - 0.5) / 12, as the authors evaluate them). Valid for any y; meant for y < 1960.
double historical_delta_t(double y);

// TT - UTC in seconds at the UTC instant `m` from 1960 on: 32.184 s plus
// eraDat's TAI - UTC.
double tt_minus_utc(Micros m);

}  // namespace mars
