#include "classic/angle_constants.hpp"

#include <cmath>

namespace mars {

AngleConstants set_angle_constants() {
  AngleConstants k;
  k.pi = 3.14159265;
  k.two_pi = k.pi * 2;
  k.degrees_per_radian = 180 / k.pi;
  k.radians_per_degree = 1 / k.degrees_per_radian;
  return k;
}

double normalise_degrees(double a) {
  const double turns = a / 360;
  const double fraction = turns - std::floor(turns);
  return fraction * 360;
}

}  // namespace mars
