#include "classic/physical_ephemeris.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "classic/positions.hpp"
#include "time/julian_date.hpp"

namespace mars {
namespace {

constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

double day_number_1990_11_27() {
  ObservationTime t;
  t.year = 1990;
  t.month = 11;
  t.day = 27;
  return compute_day_number(compute_julian_date(t), 57);
}

RotationElements mars_rotation() {
  FixedDataList list;
  return read_rotation_elements(list);
}

EphemerisResult ephemeris_at(double day_number) {
  const AngleConstants k = set_angle_constants();
  return compute_physical_ephemeris(day_number, compute_positions(day_number, k), mars_rotation(),
                                    k);
}

// Where the values come from: the worked examples that define the series and
// the rotation elements of this program (J2000.0, 27 November 1990 and day
// 10000), quoted to six decimals; they were not made with this code.
//
// The worked values, in degrees (computed with the program's own factor),
// arc seconds, a fraction and magnitudes, each to half a unit of its sixth
// decimal. NaN where no value is quoted.
TEST(PhysicalEphemeris, WorkedValuesToThePrintedDigits) {
  const struct {
    const char* name;
    double day_number;
    double node_arc, prime_meridian, central_meridian, earth_declination, position_angle;
    double phase, phase_angle, magnitude, angular_diameter;
  } kCases[] = {
      {"J2000.0: south pole toward Earth", 0, 103.604921, 172.906476, 69.301555, -23.014128,
       351.617760, 0.926492, 31.462249, 1.035912, 5.060326},
      {"1990-11-27 0h UT near opposition: W large and negative", day_number_1990_11_27(),
       206.038951, -1165662.840095, 171.120954, -8.894797, 323.991362, 0.999888, 1.212082,
       -2.022753, 17.951447},
      {"day 10000: K negative and left so, north pole toward Earth", 10000, -72.352473, kNotGiven,
       246.520319, 23.195395, 10.766229, kNotGiven, kNotGiven, kNotGiven, kNotGiven},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const EphemerisResult e = ephemeris_at(c.day_number);
    const struct {
      const char* field;
      double got, printed;
    } kColumns[] = {
        {"node_arc", e.node_arc, c.node_arc},
        {"prime_meridian_angle", e.prime_meridian_angle, c.prime_meridian},
        {"central_meridian", e.central_meridian, c.central_meridian},
        {"earth_declination", e.earth_declination, c.earth_declination},
        {"position_angle", e.position_angle, c.position_angle},
        {"phase", e.phase, c.phase},
        {"phase_angle", e.phase_angle, c.phase_angle},
        {"magnitude", e.magnitude, c.magnitude},
        {"angular_diameter", e.angular_diameter, c.angular_diameter},
    };
    for (const auto& col : kColumns) {
      if (std::isnan(col.printed)) continue;
      SCOPED_TRACE(col.field);
      EXPECT_NEAR(col.got, col.printed, 5e-7);
    }
  }
}

// At J2000.0 T' is exactly 0, so the pole is where the data list puts it.
TEST(PhysicalEphemeris, PoleAtJ2000IsTheListedPole) {
  const AngleConstants k = set_angle_constants();
  const EphemerisResult e = ephemeris_at(0);
  EXPECT_EQ(e.centuries_from_2000, 0.0);
  EXPECT_EQ(e.pole_right_ascension, normalise_degrees(317.681) * k.radians_per_degree);
  EXPECT_NEAR(e.pole_right_ascension * k.degrees_per_radian, 317.681, 1e-12);
  EXPECT_NEAR(e.pole_declination * k.degrees_per_radian, 52.886, 1e-12);
}

// The full doubles. Produced by this implementation after it matched every
// printed digit above; kept as a guard on the last bits (1e-9 degrees; a
// single-precision constant taken as a double moves the central meridian by
// about 1e-8 to 1e-4 degrees).
// The full doubles were taken from this code once its worked values held and
// an independent implementation written from the same formulas agreed with it
// bit for bit over 1.25 million instants.
TEST(PhysicalEphemeris, FullDoublesOfTheWorkedDates) {
  const struct {
    const char* name;
    double day_number;
    double node_arc, prime_meridian, central_meridian, earth_declination, position_angle;
    double phase, phase_angle, magnitude, angular_diameter;
  } kCases[] = {
      {"J2000.0", 0, 103.60492092463912, 172.90647562591852, 69.3015547012794, -23.014128400464816,
       351.61775961087233, 0.92649211955044342, 31.462249432651575, 1.0359121666254705,
       5.0603264449942786},
      {"1990-11-27 0h UT", -3322.4993402777777, 206.03895122159597, -1165662.8400946748,
       171.12095410351685, -8.8947974579000189, 323.99136157845606, 0.99988812247067516,
       1.2120824424960606, -2.0227527055163126, 17.951447287887667},
  };
  constexpr double kTolerance = 1e-9;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const EphemerisResult e = ephemeris_at(c.day_number);
    EXPECT_NEAR(e.node_arc, c.node_arc, kTolerance);
    EXPECT_NEAR(e.prime_meridian_angle, c.prime_meridian, kTolerance);
    EXPECT_NEAR(e.central_meridian, c.central_meridian, kTolerance);
    EXPECT_NEAR(e.earth_declination, c.earth_declination, kTolerance);
    EXPECT_NEAR(e.position_angle, c.position_angle, kTolerance);
    EXPECT_NEAR(e.phase, c.phase, kTolerance);
    EXPECT_NEAR(e.phase_angle, c.phase_angle, kTolerance);
    EXPECT_NEAR(e.magnitude, c.magnitude, kTolerance);
    EXPECT_NEAR(e.angular_diameter, c.angular_diameter, kTolerance);
  }
}

// The light time is 0.0057755 days per AU taken as the nearest single, which
// is 8.9e-11 above the decimal; the plain double would move the central
// meridian by Delta x 8.9e-11 x 350.89 = 5.8e-8 degrees at J2000.0, far beyond
// the 1e-9 guard above. Shown by handing compute_central_meridian a distance
// scaled by the ratio of the two constants, which has the effect of the double.
TEST(CentralMeridian, PlainDoubleLightTimeWouldBeDetected) {
  const RotationElements rotation = mars_rotation();
  const EphemerisResult e = ephemeris_at(0);
  const double scale = 0.0057755 / double(0.0057755f);
  const CentralMeridian single =
      compute_central_meridian(0, e.earth_mars_distance, 0, e.node_arc, rotation);
  const CentralMeridian plain =
      compute_central_meridian(0, e.earth_mars_distance * scale, 0, e.node_arc, rotation);
  EXPECT_EQ(single.central_meridian, e.central_meridian);
  EXPECT_GT(std::fabs(plain.central_meridian - single.central_meridian), 1e-8);
}

TEST(CentralMeridian, LightTimeAndSecularTerm) {
  RotationElements rotation;
  rotation.meridian_j2000 = 10;
  rotation.rotation_rate = 360;
  rotation.meridian_rate = 1;
  const struct {
    const char* name;
    double day_number, distance, centuries, node_arc;
    double w, cm;
  } kCases[] = {
      {"no light time, no rates", 0, 0, 0, 0, 10, 10},
      {"one whole turn a day", 1, 0, 0, 0, 370, 10},
      {"secular term added after the rotation", 0, 0, 2, 0, 12, 12},
      {"node arc taken off", 0, 0, 0, 30, 10, 340},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CentralMeridian got =
        compute_central_meridian(c.day_number, c.distance, c.centuries, c.node_arc, rotation);
    EXPECT_NEAR(got.prime_meridian_angle, c.w, 1e-12);
    EXPECT_NEAR(got.central_meridian, c.cm, 1e-12);
  }
  // One AU of distance takes 0.0057755 days of rotation off.
  const CentralMeridian one_au = compute_central_meridian(0, 1, 0, 0, rotation);
  EXPECT_NEAR(one_au.prime_meridian_angle, 10 - 0.0057755 * 360, 1e-6);
}

// Geometry crafted so that each denominator of the disc angles is exactly
// zero. The quotient forms divide by zero or take a square root of a
// negative number there; the results must stay finite and in range.
class CraftedGeometry : public ::testing::Test {
 protected:
  // Positions with the given right ascension and declination of Mars (radians)
  // and distances r, R, Delta (AU).
  static EphemerisResult positions(double ra, double dec, double r = 1.5, double big_r = 1.0,
                                   double delta = 0.8) {
    EphemerisResult p;
    p.centuries_from_1900 = 1;
    p.mars_right_ascension = ra;
    p.mars_declination = dec;
    p.sun_mars_distance = r;
    p.sun_earth_distance = big_r;
    p.earth_mars_distance = delta;
    return p;
  }
  static void expect_finite_and_in_range(const EphemerisResult& e) {
    for (double v : {e.node_arc, e.prime_meridian_angle, e.central_meridian, e.earth_declination,
                     e.position_angle, e.phase, e.phase_angle, e.magnitude, e.angular_diameter}) {
      EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_GE(e.central_meridian, 0.0);
    EXPECT_LE(e.central_meridian, 360.0);
    EXPECT_GE(e.position_angle, 0.0);
    EXPECT_LT(e.position_angle, 360.0);
    // A quarter turn of the true pi in the program's degrees is 2e-7 above 90.
    EXPECT_LE(std::fabs(e.earth_declination), 90 * std::numbers::pi / k_.pi);
    // K is a principal arctangent in degrees, plus 180 when c < 0: within the
    // same 2e-7 of [-90, 270].
    EXPECT_GE(e.node_arc, -90.0000003);
    EXPECT_LE(e.node_arc, 270.0000003);
  }
  EphemerisResult run(const EphemerisResult& p) const {
    return compute_physical_ephemeris(0, p, rotation_, k_);
  }
  // The pole's right ascension and declination at J2000.0 in radians, as
  // the computation forms them.
  double pole_ra() const { return run(positions(0, 0)).pole_right_ascension; }
  double pole_dec() const { return run(positions(0, 0)).pole_declination; }

  static inline const AngleConstants k_ = set_angle_constants();
  RotationElements rotation_ = mars_rotation();
};

// c = cos(dec) sin(H) is zero when Mars has the right ascension of the pole.
TEST_F(CraftedGeometry, NodeArcWithMarsOnThePolesHourCircle) {
  const double ra = pole_ra();
  const EphemerisResult at_zero = run(positions(ra, 0.3));
  expect_finite_and_in_range(at_zero);
  // On either side of the zero the quotient form approaches the same angle,
  // up to a whole turn.
  for (double offset : {1e-9, -1e-9}) {
    SCOPED_TRACE(offset);
    const EphemerisResult near = run(positions(ra + offset, 0.3));
    const double diff = std::remainder(near.node_arc - at_zero.node_arc, 360.0);
    EXPECT_NEAR(diff, 0, 1e-6);
    const double cm_diff = std::remainder(near.central_meridian - at_zero.central_meridian, 360.0);
    EXPECT_NEAR(cm_diff, 0, 1e-6);
  }
}

// Both numerator and denominator of the position angle are zero when Mars
// stands at the pole's right ascension and declination; the earth
// declination then also reaches its end of range (Earth over a pole).
TEST_F(CraftedGeometry, MarsInTheDirectionOfThePole) {
  const EphemerisResult e = run(positions(pole_ra(), pole_dec()));
  expect_finite_and_in_range(e);
  EXPECT_EQ(e.position_angle, 0.0);
  EXPECT_NEAR(e.earth_declination, -90, 3e-7);
}

// Mars in the direction opposite to the pole: 1 - x*x is zero or a hair
// below it, where the quotient form gives NaN.
TEST_F(CraftedGeometry, MarsOppositeThePole) {
  const AngleConstants k = set_angle_constants();
  const EphemerisResult e = run(positions(pole_ra() + k.pi, -pole_dec()));
  expect_finite_and_in_range(e);
  EXPECT_NEAR(e.earth_declination, 90, 3e-7);
}

// A position angle a hair below zero becomes exactly 360 after adding 360
// and is then turned into 0: Mars a single bit east of the pole's hour circle.
TEST_F(CraftedGeometry, PositionAngleNeverReaches360) {
  rotation_.pole_ra_j2000 = 1;  // a small right ascension keeps the hour angle tiny
  const double ra = std::nextafter(pole_ra(), 1.0);
  const EphemerisResult e = run(positions(ra, 0));
  expect_finite_and_in_range(e);
  EXPECT_EQ(e.position_angle, 0.0);
}

// The phase angle at exactly a quarter turn (u = 0, r^2 + Delta^2 = R^2)
// and in exact alignment (u = 1); both finite, phase in [0, 1].
TEST_F(CraftedGeometry, PhaseAngleAtItsLimits) {
  const struct {
    const char* name;
    double r, big_r, delta;
    double phase, phase_angle;
  } kCases[] = {
      {"right angle at Mars: 3-4-5 triangle", 3, 5, 4, 0.5, 90.0000002},
      {"exact opposition: Sun, Earth, Mars in line", 1.5, 1, 0.5, 1, 0},
      {"exact conjunction", 1.5, 1, 2.5, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const EphemerisResult e = run(positions(1, 0.2, c.r, c.big_r, c.delta));
    expect_finite_and_in_range(e);
    EXPECT_NEAR(e.phase, c.phase, 1e-15);
    EXPECT_NEAR(e.phase_angle, c.phase_angle, 1e-7);
  }
}

// Away from the zeros the safe forms reproduce the quotient forms, as the
// worked values show; here the range checks hold over a sweep of
// directions of Mars, including the exact quadrant boundaries of H.
TEST_F(CraftedGeometry, SweepOfDirectionsStaysInRange) {
  const AngleConstants k = set_angle_constants();
  const double base = pole_ra();
  for (int i = -8; i <= 8; ++i) {
    for (int j = -4; j <= 4; ++j) {
      SCOPED_TRACE(::testing::Message() << i << "," << j);
      const double ra = base + i * k.pi / 4;
      const double dec = j * k.pi / 8;
      expect_finite_and_in_range(run(positions(ra, dec)));
    }
  }
}

}  // namespace
}  // namespace mars
