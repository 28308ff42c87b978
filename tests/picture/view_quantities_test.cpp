// The quantities the classic model adds for the picture, against published
// expressions and against the program's own numbers.

#include "picture/view_quantities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "picture/instant.hpp"
#include "time/julian_date.hpp"
#include "timescale/civil_time.hpp"

namespace mars {
namespace {

constexpr double kRad = std::numbers::pi / 180;

// Ls from the expressions of Allison and McEwen (2000), Planetary and Space
// Science 48, 215-235, eqs. 14-19 and table 5 (the perturbations by the
// other planets), at a TT Julian date.
double allison_mcewen_ls(double jd_tt) {
  const double d = jd_tt - 2451545.0;
  const double m = (19.3871 + 0.52402073 * d) * kRad;
  const double alpha_fms = 270.3871 + 0.524038496 * d;
  static constexpr double a[] = {0.0071, 0.0057, 0.0039, 0.0037, 0.0021, 0.0020, 0.0018};
  static constexpr double tau[] = {2.2353, 2.7543, 1.1177, 15.7866, 2.1354, 2.4694, 32.8493};
  static constexpr double phi[] = {49.409, 168.173, 191.837, 21.736, 15.704, 95.528, 49.095};
  double pbs = 0;
  for (int i = 0; i < 7; ++i) pbs += a[i] * std::cos((0.985626 * d / tau[i] + phi[i]) * kRad);
  const double equation_of_centre = (10.691 + 3.0e-7 * d) * std::sin(m) + 0.623 * std::sin(2 * m) +
                                    0.050 * std::sin(3 * m) + 0.005 * std::sin(4 * m) +
                                    0.0005 * std::sin(5 * m) + pbs;
  return std::fmod(alpha_fms + equation_of_centre + 3600, 360);
}

double day_number_of(int year, int month, int day) {
  ObservationTime t = compute_julian_date(
      program_time_of(micros_from_civil(CivilTime{year, month, day, 0, 0, 0, 0})));
  return compute_day_number(t, 57);
}

TEST(ViewQuantities, SolarLongitudeAgreesWithAllisonAndMcEwen) {
  for (int year = 1900; year <= 2100; year += 7) {
    for (int month : {1, 4, 7, 10}) {
      const double d = day_number_of(year, month, 15);
      const double want = allison_mcewen_ls(d + 2451545.0);
      double diff = classic_view_quantities(d).solar_longitude - want;
      diff = std::remainder(diff, 360.0);
      EXPECT_LT(std::abs(diff), 0.1) << year << "-" << month;
    }
  }
}

// The sub-solar latitude seen on the disc, from the axis (P, DE) and the
// Sun (phase angle, bright limb), is the one computed from the orbit: the
// bright limb's angle is measured the way the axis's is.
TEST(ViewQuantities, BrightLimbAndAxisAgreeWithTheSubSolarLatitude) {
  for (int year = 1980; year <= 2030; year += 3) {
    for (int month : {2, 6, 11}) {
      const ViewQuantities q = classic_view_quantities(day_number_of(year, month, 1));
      const double p = q.position_angle * kRad, de = q.earth_declination * kRad;
      const double chi = q.bright_limb_angle * kRad, i = q.phase_angle * kRad;
      const double sin_ds =
          std::cos(de) * std::sin(i) * std::cos(p - chi) + std::sin(de) * std::cos(i);
      EXPECT_NEAR(std::asin(sin_ds) / kRad, q.sun_declination, 0.05) << year << "-" << month;
    }
  }
}

TEST(ViewQuantities, ProgramQuantitiesAreThePassesOwn) {
  EphemerisResult e;
  const ViewQuantities q = classic_view_quantities(day_number_of(1990, 11, 27), &e);
  EXPECT_EQ(q.central_meridian, e.central_meridian);
  EXPECT_EQ(q.earth_declination, e.earth_declination);
  EXPECT_EQ(q.position_angle, e.position_angle);
  EXPECT_EQ(q.angular_diameter, e.angular_diameter);
  EXPECT_NEAR(q.central_meridian, 171.12, 0.005);  // as the README's pass prints it
  EXPECT_NEAR(q.earth_declination, -8.89, 0.005);
  EXPECT_EQ(q.feature, "CIMMERIUM MARE AND ELYSIUM");
}

TEST(ProgramTime, DatesBefore1582AreGivenInTheJulianCalendar) {
  for (const CivilTime& c : {CivilTime{1000, 1, 1, 6, 0, 0, 0}, CivilTime{1581, 12, 31, 0, 0, 0, 0},
                             CivilTime{1582, 1, 1, 0, 0, 0, 0}, CivilTime{2024, 2, 29, 12, 0, 0, 0},
                             CivilTime{-500, 3, 1, 0, 0, 0, 0}}) {
    const Micros m = micros_from_civil(c);
    const ObservationTime t = compute_julian_date(program_time_of(m));
    EXPECT_DOUBLE_EQ(t.julian_day_number + t.julian_day_fraction, julian_date_of(m)) << c.year;
  }
  const ObservationTime t = program_time_of(micros_from_civil(CivilTime{1000, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(t.year, 999);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 27);  // the Julian calendar 5 days behind in the year 1000
}

}  // namespace
}  // namespace mars
