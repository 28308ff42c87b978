#pragma once
// Geocentric positions of the Sun and Mars from short trigonometric series.

#include "classic/angle_constants.hpp"
#include "classic/ephemeris_result.hpp"

namespace mars {

// Given:
//   day_number  days from JD 2451545.0 (J2000.0), ephemeris time; any finite value
//   k           the program's angle constants (k.two_pi and k.pi are used)
// Returned: an EphemerisResult whose position fields are filled in
// (centuries_from_1900 through mars_declination; the rest stay 0):
//   T in Julian centuries from J1900.0; λs, L, β, λ, βg, ε, α, δ in radians;
//   R, r, Δ in astronomical units.
//   λ and α are not reduced to one turn: λ = A + λs, and A and α lie in
//   [-π/2, 3π/2] (a principal arctangent, plus k.pi when its denominator is
//   negative).
//
// The mean arguments are counted in revolutions and reduced with floor, so
// negative day numbers work the same way. The geocentric longitude and the
// right ascension come from a two-argument arctangent shifted to the range
// of the quotient-and-quadrant rule; the latitude and declination from an
// arcsine. So no finite day_number gives a NaN or an infinity, even where
// x = 0 (Mars at quadrature) or m = cos λ = 0.
EphemerisResult compute_positions(double day_number, const AngleConstants& k);

}  // namespace mars
