#pragma once
// Heliocentric positions straight from the VSOP87B series, in the ICRS.

#include <array>

#include "precise/vsop87_tables.hpp"

namespace mars {

// Given:
//   body  kVsop87Earth or kVsop87Mars (or any table of the same form)
//   days  days from J2000.0 (JD 2451545.0), TDB; the tables are truncated for
//         1900-2100, |days| <= 36525
// Returned: the heliocentric position, au, axes of the ICRS.
//
// The series give L, B, R on the ecliptic and equinox J2000 of VSOP87. They are
// turned into rectangular coordinates, rotated to the FK5 equator J2000 by
// the rotation published with VSOP87 (Bretagnon & Francou 1988), and from FK5
// to the ICRS by ERFA's frame rotation (eraFk5hip, a few tens of
// milliarcseconds).
//
// Costs one cosine per kept term (some 500 for the Earth, 1100 for Mars):
// evaluate it to fit segments, not per request.
std::array<double, 3> vsop87_position(const Vsop87Body& body, double days);

}  // namespace mars
