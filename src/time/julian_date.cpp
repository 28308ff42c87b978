#include "time/julian_date.hpp"

#include <cmath>

namespace mars {
namespace {

double sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

}  // namespace

ObservationTime compute_julian_date(ObservationTime t) {
  // Day of the month with its fraction.
  double day = t.hour / 24 + t.day;
  day = day + t.minute / 1440;
  day = day + t.second / 86400;

  // Gregorian from the start of 1582, Julian calendar before.
  const double gregorian = t.year < 1582 ? 0.0 : 1.0;

  const double whole_day = std::floor(day);
  double fraction = day - whole_day - 0.5;  // -0.5 <= fraction < 0.5, from noon

  double j = -std::floor((std::floor((t.month + 9) / 12) + t.year) * 7 / 4);

  // The Gregorian correction for the centuries; only formed for Gregorian dates.
  double century_term = 0;
  if (gregorian != 0) {
    const double s = sign(t.month - 9);
    const double a = std::fabs(t.month - 9);
    double c = std::floor(std::floor(a / 7) * s + t.year);
    c = -std::floor((std::floor(c / 100) * 3 + 3) / 4);
    century_term = gregorian * c;
  }

  j = std::floor(t.month * 275 / 9) + j + whole_day + century_term;
  j = j + 1721027 + gregorian * 2 + t.year * 367;

  // Before noon the Julian day began at the previous noon.
  if (fraction < 0) {
    fraction = fraction + 1;
    j = j - 1;
  }

  t.julian_day_number = j;
  t.julian_day_fraction = fraction;
  return t;
}

double compute_day_number(const ObservationTime& t, double et_minus_ut_seconds) {
  double days = t.julian_day_number - 2451545;
  days = days + t.julian_day_fraction;
  return et_minus_ut_seconds / 86400 + days;
}

}  // namespace mars
