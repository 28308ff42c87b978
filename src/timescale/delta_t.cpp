#include "timescale/delta_t.hpp"

#include <erfa.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace mars {
namespace {

// Espenak, F. and Meeus, J. (2006), "Five Millennium Canon of Solar Eclipses:
// -1999 to +3000", NASA/TP-2006-214141, section 2.6 "Polynomial expressions
// for delta T". Each span: the years it covers, the year its variable counts
// from, the unit of that variable in years, and the coefficients of its powers.
struct Span {
  double until;   // the span covers years below this
  double origin;  // u = (y - origin) / scale
  double scale;
  double c[8];  // delta T = c0 + c1 u + c2 u^2 + ...
};

constexpr Span kSpans[] = {
    // -500 to +500
    {500,
     0,
     100,
     {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521, 0}},
    // +500 to +1600
    {1600,
     1000,
     100,
     {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073, 0}},
    // 1600 to 1700
    {1700, 1600, 1, {120, -0.9808, -0.01532, 1.0 / 7129, 0, 0, 0, 0}},
    // 1700 to 1800
    {1800, 1700, 1, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000, 0, 0, 0}},
    // 1800 to 1860
    {1860,
     1800,
     1,
     {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699,
      0.000000000875}},
    // 1860 to 1900
    {1900, 1860, 1, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174, 0, 0}},
    // 1900 to 1920
    {1920, 1900, 1, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197, 0, 0, 0}},
    // 1920 to 1941
    {1941, 1920, 1, {21.20, 0.84493, -0.076100, 0.0020936, 0, 0, 0, 0}},
    // 1941 to 1961
    {1961, 1950, 1, {29.07, 0.407, -1.0 / 233, 1.0 / 2547, 0, 0, 0, 0}},
    // 1961 to 1986
    {1986, 1975, 1, {45.45, 1.067, -1.0 / 260, -1.0 / 718, 0, 0, 0, 0}},
};

double polynomial(const Span& s, double y) {
  const double u = (y - s.origin) / s.scale;
  double sum = 0;
  for (std::size_t i = std::size(s.c); i-- > 0;) sum = sum * u + s.c[i];
  return sum;
}

}  // namespace

double historical_delta_t(double y) {
  if (y < -500) {
    // Morrison and Stephenson (2004), as given by Espenak and Meeus.
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u;
  }
  for (const Span& s : kSpans) {
    if (y < s.until) return polynomial(s, y);
  }
  return polynomial(kSpans[std::size(kSpans) - 1], y);
}

double tt_minus_utc(Micros m) {
  const CivilTime t = civil_from_micros(m);
  const Micros midnight = micros_from_civil(CivilTime{t.year, t.month, t.day, 0, 0, 0, 0});
  const double fraction = static_cast<double>(m - midnight) / kMicrosPerDay;
  double tai_minus_utc = 0;
  const int status = eraDat(t.year, t.month, t.day, fraction, &tai_minus_utc);
  // 1: a year past ERFA's release, its last value held. Below 0: a date it
  // cannot handle, which the callers never pass (from 1960, real dates).
  if (status < 0) throw std::logic_error("eraDat refused a date");
  return 32.184 + tai_minus_utc;
}

double automatic_delta_t(Micros m) {
  const CivilTime t = civil_from_micros(m);
  if (t.year >= kLeapSecondsFromYear) return tt_minus_utc(m);
  return historical_delta_t(t.year + (t.month - 0.5) / 12);
}

}  // namespace mars
