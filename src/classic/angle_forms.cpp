#include "classic/angle_forms.hpp"

#include <cmath>

namespace mars {

double quadrant_arctangent(double numerator, double denominator, double scale, double half_turn) {
  if (denominator == 0) return std::atan2(numerator, 0.0) * scale;
  double angle = std::atan(numerator / denominator) * scale;
  if (denominator < 0) angle = angle + half_turn;
  return angle;
}

double arcsine_via_arctangent(double s) {
  const double cosine_squared = 1 - s * s;
  if (cosine_squared <= 0) return std::asin(s < 0 ? -1.0 : 1.0);
  return std::atan(s / std::sqrt(cosine_squared));
}

double arccosine_via_arctangent(double u) {
  if (u <= 0) return std::acos(u < -1 ? -1.0 : u);
  const double sine_squared = 1 - u * u;
  if (sine_squared <= 0) return 0.0;
  return std::atan(std::sqrt(sine_squared) / u);
}

}  // namespace mars
