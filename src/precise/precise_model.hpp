#pragma once
// The heliocentric positions of the Earth and of Mars over 1900-2100, from the
// truncated VSOP87B series, and the nutation (IAU 2000B, ERFA's eraNut00b),
// through Chebyshev polynomials fitted on demand.
//
// Why an object: the series cost some 1600 cosines per instant for the two
// bodies, and the nutation 77 sines and cosines; a row of the ephemeris
// evaluates the positions several times (the light-time iteration), far
// beyond the few microseconds a row may take. Fitting the
// series once per 16-day interval and evaluating polynomials afterwards is what
// the JPL ephemerides do. The fitted intervals are kept here, in an object the
// caller owns and passes in, instead of a hidden static cache or a committed
// table of some 3 MB of coefficients.
//
// The results stay a function of the arguments alone: the intervals lie on a
// fixed grid (every 16 days from kModelFirstDay), each fit depends only on its
// interval, so a position is the same whether its interval was fitted just now
// or long ago, and whatever was asked before. The object is not safe for
// concurrent use: one per thread.

#include <memory>
#include <vector>

#include "precise/chebyshev.hpp"

namespace mars {

// The interval covered, in days from J2000.0 (TDB): from 1899-11-29 0h to
// 2101-02-10 0h, the years 1900-2100 with a month on either side for the
// light time and the difference between TT and UT.
inline constexpr double kModelSegmentDays = 16.0;
inline constexpr double kModelFirstDay = -36557.5;  // JD 2414987.5
inline constexpr int kModelSegmentCount = 4593;     // up to JD 2488475.5
inline constexpr double kModelEndDay = kModelFirstDay + kModelSegmentDays * kModelSegmentCount;

// Nutation in longitude and in obliquity, radians.
struct Nutation {
  double longitude = 0;  // delta psi
  double obliquity = 0;  // delta epsilon
};

class PreciseModel {
 public:
  PreciseModel();
  ~PreciseModel();
  PreciseModel(PreciseModel&&) noexcept;
  PreciseModel& operator=(PreciseModel&&) noexcept;
  PreciseModel(const PreciseModel&) = delete;
  PreciseModel& operator=(const PreciseModel&) = delete;

  // Given `days` from J2000.0, TDB, with kModelFirstDay <= days < kModelEndDay,
  // the heliocentric position (au) and velocity (au per day) of the body,
  // axes of the ICRS. Outside that interval the state of the nearest end
  // interval is extrapolated: the caller checks the range first.
  StateVector earth(double days);
  StateVector mars(double days);

  // The nutation of IAU 2000B at `days` from J2000.0, TT, same range. The fit
  // follows eraNut00b to 2e-5 arc second.
  Nutation nutation(double days);

  // Intervals fitted so far, all series together (for tests and benchmarks).
  int fitted_segments() const;

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace mars
