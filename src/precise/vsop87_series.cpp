#include "precise/vsop87_series.hpp"

#include <cmath>

#include <erfa.h>
#include <erfam.h>

namespace mars {
namespace {

double evaluate_coordinate(const Vsop87Coordinate& c, double tau) {
  // Horner's scheme over the powers of tau, highest first.
  double sum = 0;
  for (int p = c.power_count - 1; p >= 0; --p) {
    const Vsop87Series& s = c.powers[p];
    double part = 0;
    for (int i = 0; i < s.count; ++i) {
      const Vsop87Term& t = s.terms[i];
      part += t.amplitude * std::cos(t.phase + t.frequency * tau);
    }
    sum = sum * tau + part;
  }
  return sum;
}

}  // namespace

std::array<double, 3> vsop87_position(const Vsop87Body& body, double days) {
  const double tau = days / ERFA_DJM;
  const double l = evaluate_coordinate(body.longitude, tau);
  const double b = evaluate_coordinate(body.latitude, tau);
  const double r = evaluate_coordinate(body.radius, tau);
  const double x = r * std::cos(b) * std::cos(l);
  const double y = r * std::cos(b) * std::sin(l);
  const double z = r * std::sin(b);

  // Ecliptic and equinox J2000 of VSOP87 to the FK5 equator and equinox J2000.
  double fk5[3] = {
      x + 0.000000440360 * y - 0.000000190919 * z,
      -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z,
      0.397776982902 * y + 0.917482137087 * z,
  };
  double r5h[3][3];
  double s5h[3];
  eraFk5hip(r5h, s5h);
  double icrs[3];
  eraRxp(r5h, fk5, icrs);
  return {icrs[0], icrs[1], icrs[2]};
}

}  // namespace mars
