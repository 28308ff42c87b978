#pragma once
// The program's angle constants. `pi` is the nine-digit 3.14159265, not the
// full double value of pi: every printed digit of the ephemeris depends on it.

namespace mars {

struct AngleConstants {
  double pi = 0;                  // 3.14159265
  double two_pi = 0;              // pi * 2
  double degrees_per_radian = 0;  // 180 / pi
  double radians_per_degree = 0;  // 1 / degrees_per_radian
};

// The four constants, computed in the order above.
AngleConstants set_angle_constants();

// a - 360 * floor(a / 360), in three stored steps (q = a / 360; f = q - floor(q);
// f * 360). The result lies in [0, 360]: a value a hair below 0 gives exactly
// 360, because 1 minus a tiny fraction is stored as 1.
double normalise_degrees(double a);

}  // namespace mars
