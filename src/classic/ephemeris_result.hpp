#pragma once
// The geometry of one computation. compute_positions fills the first group,
// compute_physical_ephemeris the second. Angles of the positions are in
// radians; the reported quantities are in degrees, arc seconds, a fraction
// and magnitudes.

namespace mars {

struct EphemerisResult {
  // Positions of Earth and Mars -------------------------------------------
  double centuries_from_1900 = 0;   // T = d / 36525 + 1, Julian centuries from J1900.0
  double sun_longitude = 0;         // geocentric ecliptic longitude of the Sun, radians
  double sun_earth_distance = 0;    // R, AU
  double mars_helio_longitude = 0;  // L, radians
  double mars_helio_latitude = 0;   // beta, radians
  double sun_mars_distance = 0;     // r, AU
  double mars_geo_longitude = 0;    // lambda, radians, not reduced to one turn
  double mars_geo_latitude = 0;     // beta_g, radians
  double earth_mars_distance = 0;   // Delta, AU
  double obliquity = 0;             // epsilon, radians
  double mars_right_ascension = 0;  // alpha, radians, between -pi/2 and 3pi/2, not reduced
  double mars_declination = 0;      // delta, radians

  // Physical ephemeris of the disc -----------------------------------------
  double centuries_from_2000 = 0;   // T' = T - 1
  double pole_right_ascension = 0;  // alpha0 of the north pole at the date, radians, 0..2pi
  double pole_declination = 0;      // delta0, radians
  double node_arc = 0;              // K, degrees, -90..270
  double prime_meridian_angle = 0;  // W at the time the light left Mars, degrees, not reduced
  double central_meridian = 0;      // CM, degrees, 0..360
  double earth_declination = 0;  // DE, degrees, -90..90; > 0 when the north pole tilts toward Earth
  double position_angle = 0;     // P of the north end of the axis, degrees, 0 <= P < 360
  double phase = 0;              // k, illuminated fraction, 0..1
  double phase_angle = 0;        // i, Sun-Mars-Earth, degrees
  double magnitude = 0;          // visual magnitude
  double angular_diameter = 0;   // arc seconds
};

}  // namespace mars
