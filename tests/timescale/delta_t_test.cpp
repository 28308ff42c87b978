// TT - UT for --delta-t auto: ERFA's leap seconds from 1960, the polynomials
// of Espenak and Meeus before.
#include <gtest/gtest.h>

#include <cmath>

#include "timescale/delta_t.hpp"

namespace mars {
namespace {

Micros at(int year, int month, int day, int hour = 0) {
  return micros_from_civil({year, month, day, hour, 0, 0, 0});
}

TEST(AutomaticDeltaT, LeapSecondsFromErfa) {
  const struct {
    Micros m;
    double seconds;
  } kCases[] = {
      {at(1972, 1, 1), 42.184},        // TAI - UTC 10 s when leap seconds began
      {at(1990, 11, 27), 57.184},      // 25 s
      {at(2016, 12, 31, 23), 68.184},  // the day before the last leap second
      {at(2017, 1, 1), 69.184},        // 37 s since
      {at(2099, 6, 1), 69.184},        // past ERFA's release: the last value held
      {at(9999, 12, 31, 23), 69.184},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(format_iso8601(c.m));
    EXPECT_NEAR(automatic_delta_t(c.m), c.seconds, 1e-9);
  }
  // 1960 to 1971: the rate offsets of that time, between 32.184 + 1.4 and + 10.
  EXPECT_NEAR(automatic_delta_t(at(1961, 1, 1)), 32.184 + 1.422818, 1e-6);
}

TEST(AutomaticDeltaT, HistoricalPolynomialsAtTheirOrigins) {
  // Each span's constant term is the value at its origin year.
  const struct {
    double year;
    double seconds;
  } kCases[] = {
      {0, 10583.6}, {1000, 1574.2}, {1600, 120},   {1700, 8.83},  {1800, 13.72},
      {1860, 7.62}, {1900, -2.79},  {1920, 21.20}, {1950, 29.07},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.year);
    EXPECT_NEAR(historical_delta_t(c.year), c.seconds, 1e-9);
  }
  // Before -500 the parabola -20 + 32 u^2, u in centuries from 1820.
  EXPECT_NEAR(historical_delta_t(-1180), -20 + 32 * 30.0 * 30.0, 1e-6);
}

TEST(AutomaticDeltaT, SpansJoinWithoutJumps) {
  // A mistyped coefficient shows as a step where two spans meet: the published
  // expressions agree to a few seconds at every joint (about 5 s at -500).
  for (const double joint :
       {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0}) {
    SCOPED_TRACE(joint);
    const double before = historical_delta_t(joint - 1e-6);
    const double after = historical_delta_t(joint + 1e-6);
    EXPECT_LT(std::fabs(before - after), joint == -500.0 ? 6.0 : 1.0);
  }
  // And the model meets ERFA's values at 1960 within a second.
  EXPECT_NEAR(automatic_delta_t(at(1959, 12, 31, 23)), automatic_delta_t(at(1960, 1, 1)), 1.0);
}

TEST(AutomaticDeltaT, DecimalYearOfTheInstant) {
  // Mid-March 1900 is 1900 + 2.5/12.
  EXPECT_DOUBLE_EQ(automatic_delta_t(at(1900, 3, 15)), historical_delta_t(1900 + 2.5 / 12));
  EXPECT_DOUBLE_EQ(automatic_delta_t(at(-44, 3, 15)), historical_delta_t(-44 + 2.5 / 12));
}

}  // namespace
}  // namespace mars
