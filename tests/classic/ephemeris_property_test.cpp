#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "classic/physical_ephemeris.hpp"
#include "classic/positions.hpp"
#include "time/julian_date.hpp"

namespace mars {
namespace {

// Every computation from calendar fields to the disc, over a fixed grid of
// years -5000..5000 with months and days out of range and fractional and
// negative hours: every result finite and in its range. The extremes seen
// are printed so a reviewer sees how close to the ends they come.
TEST(EphemerisProperty, EveryGridDateGivesFiniteResultsInRange) {
  const double kMonths[] = {-3, 0, 1, 2, 6.5, 9, 12, 13, 25};
  const double kDays[] = {-10, 0, 1, 15.25, 29, 31, 32, 60};
  const double kHours[] = {-30, -3.5, 0, 11.99, 23.999, 24, 47.5};
  const double kEtMinusUt[] = {0, 57, -86400.5};

  const AngleConstants k = set_angle_constants();
  FixedDataList list;
  long count = 0;
  double max_phase = 0, min_phase = 1, max_abs_earth_declination = 0;
  double min_cm = 360, max_cm = 0, min_pa = 360, max_pa = 0;
  double max_abs_modern_earth_declination = 0;
  for (int year = -5000; year <= 5000; year += 13) {
    for (double month : kMonths) {
      for (double day : kDays) {
        for (double hour : kHours) {
          ObservationTime t;
          t.year = year;
          t.month = month;
          t.day = day;
          t.hour = hour;
          t.minute = count % 61;
          t.second = (count % 7) * 9.5;
          t = compute_julian_date(t);
          const double d = compute_day_number(t, kEtMinusUt[count % 3]);
          const EphemerisResult positions = compute_positions(d, k);
          list.restore();
          const RotationElements rotation = read_rotation_elements(list);
          const EphemerisResult e = compute_physical_ephemeris(d, positions, rotation, k);
          ++count;

          const double all[] = {
              t.julian_day_number,
              t.julian_day_fraction,
              d,
              e.centuries_from_1900,
              e.sun_longitude,
              e.sun_earth_distance,
              e.mars_helio_longitude,
              e.mars_helio_latitude,
              e.sun_mars_distance,
              e.mars_geo_longitude,
              e.mars_geo_latitude,
              e.earth_mars_distance,
              e.obliquity,
              e.mars_right_ascension,
              e.mars_declination,
              e.centuries_from_2000,
              e.pole_right_ascension,
              e.pole_declination,
              e.node_arc,
              e.prime_meridian_angle,
              e.central_meridian,
              e.earth_declination,
              e.position_angle,
              e.phase,
              e.phase_angle,
              e.magnitude,
              e.angular_diameter,
          };
          const bool finite = std::all_of(std::begin(all), std::end(all),
                                          [](double v) { return std::isfinite(v); });
          const bool in_range = e.central_meridian >= 0 && e.central_meridian <= 360 &&
                                e.position_angle >= 0 && e.position_angle < 360 &&
                                e.earth_declination >= -90 && e.earth_declination <= 90 &&
                                e.phase >= 0 && e.phase <= 1 && t.julian_day_fraction >= 0 &&
                                t.julian_day_fraction < 1;
          if (!finite || !in_range) {
            ADD_FAILURE() << "year " << year << " month " << month << " day " << day << " hour "
                          << hour << ": d " << d << " CM " << e.central_meridian << " P "
                          << e.position_angle << " DE " << e.earth_declination << " k " << e.phase;
            return;
          }
          max_phase = std::max(max_phase, e.phase);
          min_phase = std::min(min_phase, e.phase);
          max_abs_earth_declination =
              std::max(max_abs_earth_declination, std::fabs(e.earth_declination));
          if (year >= 1500 && year <= 2500) {
            max_abs_modern_earth_declination =
                std::max(max_abs_modern_earth_declination, std::fabs(e.earth_declination));
          }
          min_cm = std::min(min_cm, e.central_meridian);
          max_cm = std::max(max_cm, e.central_meridian);
          min_pa = std::min(min_pa, e.position_angle);
          max_pa = std::max(max_pa, e.position_angle);
        }
      }
    }
  }
  std::printf(
      "%ld computations: phase %.17g..%.17g, |DE| <= %.9g (years 1500..2500: %.9g), "
      "CM %.9g..%.9g, P %.9g..%.9g\n",
      count, min_phase, max_phase, max_abs_earth_declination, max_abs_modern_earth_declination,
      min_cm, max_cm, min_pa, max_pa);
  EXPECT_GT(count, 300000);
  // Mars is always more than 80 per cent lit. Within a few centuries of now
  // its axis never tilts more than about 26 degrees toward or away from
  // Earth; millennia away the linear pole rates carry the pole far enough
  // for larger tilts, which is the series' limit, not a fault.
  EXPECT_GT(min_phase, 0.8);
  EXPECT_LT(max_abs_modern_earth_declination, 27);
}

// One day apart the results move smoothly: the central meridian turns by
// about 350.89 degrees a day less a little for the changing light time and
// node arc, i.e. it falls back by roughly 9.1..10.3 degrees a day.
TEST(EphemerisProperty, ConsecutiveDaysMoveTheCentralMeridianBySlightlyLessThanATurn) {
  const AngleConstants k = set_angle_constants();
  FixedDataList list;
  double previous = 0;
  for (int day = -200000; day <= 200000; day += 997) {
    for (int step = 0; step < 2; ++step) {
      const double d = day + step;
      list.restore();
      const RotationElements rotation = read_rotation_elements(list);
      const EphemerisResult e = compute_physical_ephemeris(d, compute_positions(d, k), rotation, k);
      if (step == 1) {
        const double change = std::remainder(e.central_meridian - previous, 360.0);
        ASSERT_LT(change, -8.5) << d;
        ASSERT_GT(change, -11.0) << d;
      }
      previous = e.central_meridian;
    }
  }
}

}  // namespace
}  // namespace mars
