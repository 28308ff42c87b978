#include "classic/angle_forms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <numbers>

#include "classic/angle_constants.hpp"

namespace mars {
namespace {

constexpr double kTruePi = std::numbers::pi;

// Difference of two angles brought into (-half_turn, half_turn].
double turn_difference(double a, double b, double full_turn) {
  double d = std::fmod(a - b, full_turn);
  if (d > full_turn / 2) d -= full_turn;
  if (d <= -full_turn / 2) d += full_turn;
  return d;
}

// Where the denominator is not zero the quadrant rule gives the direction
// of (denominator, numerator), the same as the true two-argument arctangent
// up to whole turns. The program's half turn is 3.6e-9 short of pi, so the
// rule differs from atan2 by that much where it adds it; the tolerance says so.
TEST(QuadrantArctangent, AgreesWithTheDirectionInEveryQuadrant) {
  const AngleConstants k = set_angle_constants();
  const struct {
    double numerator, denominator;
  } kCases[] = {
      {1, 2},      {2, 1},       {1, -2},      {2, -1},       {-1, -2},     {-2, -1},
      {-1, 2},     {-2, 1},      {0, 1},       {0, -1},       {1e-300, -1}, {-1e-300, -1},
      {5, 1e-300}, {5, -1e-300}, {-5, 1e-300}, {-5, -1e-300},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << std::setprecision(17) << c.numerator << " / " << c.denominator);
    const double exact = std::atan2(c.numerator, c.denominator);
    const double radians = quadrant_arctangent(c.numerator, c.denominator, 1.0, k.pi);
    EXPECT_NEAR(turn_difference(radians, exact, 2 * kTruePi), 0, 4e-9);
    EXPECT_GT(radians, -kTruePi / 2 - 1e-12);
    EXPECT_LE(radians, 3 * kTruePi / 2);
    // In degrees the factor 180/pi of the program is 1.1e-9 too large: up to
    // 3e-7 degrees at three quarter turns.
    const double degrees =
        quadrant_arctangent(c.numerator, c.denominator, k.degrees_per_radian, 180);
    EXPECT_NEAR(turn_difference(degrees, exact * 180 / kTruePi, 360), 0, 3e-7);
  }
}

// At a denominator of exactly zero the quotient form divides by zero (and
// gives NaN for 0/0); the safe form is finite and continues the values on
// both sides of the zero, up to a whole turn.
TEST(QuadrantArctangent, FiniteAtAZeroDenominator) {
  const AngleConstants k = set_angle_constants();
  const struct {
    const char* name;
    double numerator;
    double zero;
    double expected;
  } kCases[] = {
      {"positive over +0", 3, 0.0, kTruePi / 2},
      {"positive over -0", 3, -0.0, kTruePi / 2},
      {"negative over +0", -3, 0.0, -kTruePi / 2},
      {"negative over -0", -3, -0.0, -kTruePi / 2},
      {"0 over 0", 0, 0.0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const double at_zero = quadrant_arctangent(c.numerator, c.zero, 1.0, k.pi);
    ASSERT_TRUE(std::isfinite(at_zero));
    EXPECT_EQ(at_zero, c.expected);
    if (c.numerator != 0) {
      const double above = quadrant_arctangent(c.numerator, 1e-12, 1.0, k.pi);
      const double below = quadrant_arctangent(c.numerator, -1e-12, 1.0, k.pi);
      EXPECT_NEAR(turn_difference(at_zero, above, 2 * kTruePi), 0, 1e-11);
      EXPECT_NEAR(turn_difference(at_zero, below, 2 * kTruePi), 0, 4e-9);
    }
  }
}

TEST(ArcsineViaArctangent, AgreesWithArcsineAndStaysFiniteAtTheEnds) {
  const struct {
    const char* name;
    double s;
    double expected;
    double tolerance;
  } kCases[] = {
      {"zero", 0, 0, 0},
      {"half", 0.5, kTruePi / 6, 1e-15},
      {"negative", -0.3, std::asin(-0.3), 1e-15},
      {"close to 1", 1 - 1e-12, std::asin(1 - 1e-12), 1e-15},
      {"exactly 1: 1 - s*s is 0", 1, kTruePi / 2, 0},
      {"exactly -1", -1, -kTruePi / 2, 0},
      {"a hair above 1 by rounding: the quotient form gives NaN", std::nextafter(1.0, 2.0),
       kTruePi / 2, 0},
      {"a hair below -1", std::nextafter(-1.0, -2.0), -kTruePi / 2, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const double got = arcsine_via_arctangent(c.s);
    ASSERT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, c.expected, c.tolerance);
  }
}

TEST(ArccosineViaArctangent, AgreesWithArccosineAndStaysFiniteAtTheEnds) {
  const struct {
    const char* name;
    double u;
    double expected;
    double tolerance;
  } kCases[] = {
      {"one: alignment", 1, 0, 0},
      {"a hair above 1 by rounding: the quotient form gives NaN", std::nextafter(1.0, 2.0), 0, 0},
      {"half", 0.5, kTruePi / 3, 1e-15},
      {"small positive", 1e-9, std::acos(1e-9), 1e-15},
      {"zero: the quotient form divides by zero", 0, kTruePi / 2, 0},
      {"negative zero", -0.0, kTruePi / 2, 0},
      {"negative, beyond a quarter turn", -0.5, 2 * kTruePi / 3, 1e-15},
      {"minus one", -1, kTruePi, 0},
      {"below minus one", std::nextafter(-1.0, -2.0), kTruePi, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const double got = arccosine_via_arctangent(c.u);
    ASSERT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, c.expected, c.tolerance);
  }
}

}  // namespace
}  // namespace mars
