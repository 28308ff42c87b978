#include "classic/angle_constants.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace mars {
namespace {

// The program's nine-digit pi and the constants derived from it, compared
// bit for bit: every printed digit of the ephemeris depends on them.
TEST(AngleConstants, NineDigitPiAndItsDerivedFactors) {
  const AngleConstants k = set_angle_constants();
  EXPECT_EQ(k.pi, 3.14159265);
  EXPECT_EQ(k.two_pi, 6.2831853);
  EXPECT_EQ(k.degrees_per_radian, 57.29577957855229);
  EXPECT_EQ(k.radians_per_degree, 0.017453292500000002);
  // Not the double nearest to pi: 3.6e-9 below it.
  EXPECT_NEAR(k.pi - 3.141592653589793, -3.5897932e-9, 1e-15);
}

TEST(NormaliseDegrees, ThreeStoredSteps) {
  const struct {
    const char* name;
    double angle;
    double expected;  // compared exactly
  } kCases[] = {
      {"zero", 0, 0},
      {"one turn gives 0", 360, 0},
      {"negative quarter turn", -90, 270},
      {"two turns and five degrees lose the last digits", 725, 4.999999999999982},
      {"a hair below zero gives exactly 360", -1e-14, 360},
      {"just above the limit of that effect", -1.99e-14, 360},
      {"just below it the result is under 360", -2e-14, 359.99999999999994},
      {"many turns back", -720 - 90, 270},
      {"the right ascension of the pole at J2000.0", 317.681, 317.681},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalise_degrees(c.angle), c.expected);
  }
}

// Over a wide range of angles the result never leaves [0, 360] and differs
// from the angle by whole turns.
TEST(NormaliseDegrees, StaysInOneTurn) {
  for (double a = -2e6; a <= 2e6; a += 997.123) {
    const double n = normalise_degrees(a);
    ASSERT_GE(n, 0.0) << a;
    ASSERT_LE(n, 360.0) << a;
    const double turns = (a - n) / 360;
    ASSERT_NEAR(turns, std::round(turns), 1e-9) << a;
  }
}

}  // namespace
}  // namespace mars
