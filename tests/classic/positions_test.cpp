#include "classic/positions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "time/julian_date.hpp"

namespace mars {
namespace {

constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

// The reference angles are quoted in degrees converted with the true 180/pi,
// not with the program's degrees_per_radian (which is 1.1e-9 larger in
// relative terms: L at J2000.0 would differ in the sixth decimal). They are
// turned back into radians here the same way.
double radians(double degrees) { return degrees * std::numbers::pi / 180; }
constexpr double kHalfMicrodegree = 5e-7 * std::numbers::pi / 180;

double day_number_1990_11_27() {
  ObservationTime t;
  t.year = 1990;
  t.month = 11;
  t.day = 27;
  return compute_day_number(compute_julian_date(t), 57);
}

struct PrintedPositions {
  const char* name;
  double day_number;
  // Degrees and AU as quoted to six decimals; NaN where no value is quoted.
  double sun_longitude, sun_distance, helio_longitude, helio_latitude, sun_mars_distance;
  double geo_longitude, geo_latitude, earth_mars_distance, obliquity, right_ascension, declination;
};

// The worked values of the series' own examples (not made with this code),
// each to half a unit of its last printed digit.
TEST(Positions, WorkedValuesToThePrintedDigits) {
  const PrintedPositions kCases[] = {
      {"J2000.0", 0, 280.379725, 0.983266, 359.442672, -1.422286, 1.391252, 327.974715, -1.069735,
       1.849683, 23.439145, -29.471202, -13.181082},
      {"1990-11-27 0h UT near opposition", day_number_1990_11_27(), kNotGiven, 0.986748, kNotGiven,
       kNotGiven, 1.507976, 425.664363, kNotGiven, 0.521406, kNotGiven, 63.487766, 22.652356},
      {"J1900.0", -36525, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven,
       kNotGiven, kNotGiven, 23.452200, kNotGiven, kNotGiven},
  };
  const AngleConstants k = set_angle_constants();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const EphemerisResult p = compute_positions(c.day_number, k);
    const struct {
      const char* field;
      double got, printed, tolerance;
    } kColumns[] = {
        {"sun_longitude", p.sun_longitude, radians(c.sun_longitude), kHalfMicrodegree},
        {"sun_earth_distance", p.sun_earth_distance, c.sun_distance, 5e-7},
        {"mars_helio_longitude", p.mars_helio_longitude, radians(c.helio_longitude),
         kHalfMicrodegree},
        {"mars_helio_latitude", p.mars_helio_latitude, radians(c.helio_latitude), kHalfMicrodegree},
        {"sun_mars_distance", p.sun_mars_distance, c.sun_mars_distance, 5e-7},
        {"mars_geo_longitude", p.mars_geo_longitude, radians(c.geo_longitude), kHalfMicrodegree},
        {"mars_geo_latitude", p.mars_geo_latitude, radians(c.geo_latitude), kHalfMicrodegree},
        {"earth_mars_distance", p.earth_mars_distance, c.earth_mars_distance, 5e-7},
        {"obliquity", p.obliquity, radians(c.obliquity), kHalfMicrodegree},
        {"mars_right_ascension", p.mars_right_ascension, radians(c.right_ascension),
         kHalfMicrodegree},
        {"mars_declination", p.mars_declination, radians(c.declination), kHalfMicrodegree},
    };
    for (const auto& col : kColumns) {
      if (std::isnan(col.printed)) continue;
      SCOPED_TRACE(col.field);
      EXPECT_NEAR(col.got, col.printed, col.tolerance);
    }
  }
}

// Exact special values: T is exactly 1 at J2000.0 and 0 at J1900.0, where
// the obliquity is 84428 arc seconds; the right ascension at J2000.0 is
// quoted in radians and left negative (m > 0, n < 0).
TEST(Positions, ExactEpochValues) {
  const AngleConstants k = set_angle_constants();
  const EphemerisResult j2000 = compute_positions(0, k);
  EXPECT_EQ(j2000.centuries_from_1900, 1.0);
  EXPECT_NEAR(j2000.mars_right_ascension, -0.514370, 5e-7);
  const EphemerisResult j1900 = compute_positions(-36525, k);
  EXPECT_EQ(j1900.centuries_from_1900, 0.0);
  EXPECT_EQ(j1900.obliquity, 84428.0 / 206265);
  // Near opposition the longitude is more than one turn and is left so.
  EXPECT_GT(compute_positions(day_number_1990_11_27(), k).mars_geo_longitude, 2 * std::numbers::pi);
}

// The full doubles of both worked dates. These references were produced by
// this implementation only after it had matched every printed digit above;
// they guard the last bits against a change of constant precision or of the
// order of a sum. One single-precision constant taken as a plain double
// moves these by 1e-8 or more (0.779072 as a double shifts the Sun by
// 1.3e-8 revolutions, 8e-8 radians).
// Full doubles taken from this code after an independent implementation of
// the same series agreed with it bit for bit.
TEST(Positions, FullDoublesOfTheWorkedDates) {
  const struct {
    const char* name;
    double day_number;
    double sun_longitude, sun_distance, helio_longitude, helio_latitude, sun_mars_distance;
    double geo_longitude, geo_latitude, earth_mars_distance, obliquity, right_ascension,
        declination;
  } kCases[] = {
      {"J2000.0", 0, 4.8935493513700408, 0.98326609394482334, 6.2734581020167957,
       -0.024823580161744779, 1.3912524050392683, 5.7242386327180919, -0.018670402260250945,
       1.8496829717253209, 0.40909024798196497, -0.51436951642114326, -0.23005328307068193},
      {"1990-11-27 0h UT", -3322.4993402777777, 4.2669714040544608, 0.98674789089424686,
       1.1325269984759858, 0.0085934289699682379, 1.5079759889284656, 7.4292446507044838,
       0.024855581440619966, 0.52140640843998654, 0.4091109754853901, 1.1080705451871431,
       0.39535819802554345},
  };
  const AngleConstants k = set_angle_constants();
  constexpr double kTolerance = 1e-9;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const EphemerisResult p = compute_positions(c.day_number, k);
    EXPECT_NEAR(p.sun_longitude, c.sun_longitude, kTolerance);
    EXPECT_NEAR(p.sun_earth_distance, c.sun_distance, kTolerance);
    EXPECT_NEAR(p.mars_helio_longitude, c.helio_longitude, kTolerance);
    EXPECT_NEAR(p.mars_helio_latitude, c.helio_latitude, kTolerance);
    EXPECT_NEAR(p.sun_mars_distance, c.sun_mars_distance, kTolerance);
    EXPECT_NEAR(p.mars_geo_longitude, c.geo_longitude, kTolerance);
    EXPECT_NEAR(p.mars_geo_latitude, c.geo_latitude, kTolerance);
    EXPECT_NEAR(p.earth_mars_distance, c.earth_mars_distance, kTolerance);
    EXPECT_NEAR(p.obliquity, c.obliquity, kTolerance);
    EXPECT_NEAR(p.mars_right_ascension, c.right_ascension, kTolerance);
    EXPECT_NEAR(p.mars_declination, c.declination, kTolerance);
  }
}

// The mean arguments are reduced to one revolution with floor, so for
// negative day numbers the longitudes stay within about a turn of [0, 2pi]
// (within the size of their series terms), as for positive ones. Truncation
// would leave them a whole turn below zero. For d = -400 the mean longitude
// of the Sun is -0.316092 revolutions before the reduction, 0.683908 after
// it; the Sun's longitude lies within its largest term (7000 arc seconds) of that.
TEST(Positions, NegativeDayNumbersReduceThroughFloor) {
  const AngleConstants k = set_angle_constants();
  const double two_pi = 2 * std::numbers::pi;
  const EphemerisResult at_minus_400 = compute_positions(-400, k);
  EXPECT_NEAR(at_minus_400.sun_longitude, 0.683908 * two_pi, 7000.0 / 206265);
  const EphemerisResult at_minus_1 = compute_positions(-1, k);
  EXPECT_NEAR(at_minus_1.sun_longitude, 0.776334077 * two_pi, 7000.0 / 206265);
  for (double d = -2e6; d <= 2e6; d += 1234.567) {
    SCOPED_TRACE(d);
    const EphemerisResult p = compute_positions(d, k);
    ASSERT_GT(p.sun_longitude, -0.04);
    ASSERT_LT(p.sun_longitude, two_pi + 0.04);
    ASSERT_GT(p.mars_helio_longitude, -0.25);
    ASSERT_LT(p.mars_helio_longitude, two_pi + 0.25);
  }
}

}  // namespace
}  // namespace mars
