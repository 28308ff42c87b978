#pragma once
// The instant of one observation: the UT calendar date and time entered by the
// user (after the time-zone shift), its Julian date, and the day count from
// J2000.0 in ephemeris time. Overwritten by every pass.

namespace mars {

struct ObservationTime {
  double year = 0;   // calendar year, used as given (a typed 90 is the year 90)
  double month = 0;  // 1..12 expected, not validated
  double day = 0;    // UT day of the month; may be one past the month's last day
  double hour = 0;   // UT hour; negative, or 24 and more, after an unusual shift
  double minute = 0;
  double second = 0;
  double julian_day_number = 0;    // whole part: the Julian day begun at the preceding noon UT
  double julian_day_fraction = 0;  // 0 <= f < 1: the part of a day since that noon
  double day_number = 0;           // days from JD 2451545.0, ephemeris time
};

}  // namespace mars
