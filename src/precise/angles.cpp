#include "precise/angles.hpp"

#include <cmath>

namespace mars {

double wrap_degrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) {
    d += 360.0;
  }
  if (d >= 360.0) {
    d = 0.0;
  }
  return d;
}

double degrees_difference(double a, double b) {
  const double d = wrap_degrees(a - b);
  return d >= 180.0 ? d - 360.0 : d;
}

}  // namespace mars
