#pragma once
// What a picture of the disc needs to know about one instant: the
// orientation of Mars as seen from Earth, the direction of the Sun on the
// disc, the size, the season and the feature at the central meridian.
//
// The classic model gives these from the series of the interactive program:
// the quantities the program prints are its very doubles, and the position
// angle of the bright limb, the sub-solar latitude and the areocentric
// longitude of the Sun are derived from the same positions (see
// classic_view_quantities).

#include <string>

#include "classic/ephemeris_result.hpp"
#include "model/mars_row.hpp"

namespace mars {

struct ViewQuantities {
  double central_meridian = 0;   // west longitude facing Earth, degrees, 0..360
  double earth_declination = 0;  // DE, sub-Earth latitude, degrees
  double sun_declination = 0;    // DS, sub-solar latitude, degrees
  double position_angle = 0;     // P of the north end of the axis, degrees from north through east
  double bright_limb_angle = 0;  // position angle of the mid-point of the bright limb, degrees
  double phase_angle = 0;        // Sun-Mars-Earth, degrees
  double phase = 0;              // illuminated fraction
  double angular_diameter = 0;   // arc seconds
  double solar_longitude = 0;    // Ls, degrees, 0..360 (0 at the northern spring equinox)
  std::string feature;           // named feature at the central meridian ("" in no band)
};

// The classic model at `day_number` (days from J2000.0 in ephemeris time, as
// compute_day_number gives it): the positions, the rotation values of the
// fixed list and the physical ephemeris, exactly as the interactive program
// computes them, in `results`; then the further quantities of the picture:
//   - the bright limb: the position angle, at Mars, of the direction to the
//     Sun projected on the sky (the plane through Earth, Mars and the Sun
//     holds the line of sight, so this is the great circle toward the Sun);
//   - DS: the latitude of the Sun seen from Mars against the pole of the date;
//   - Ls: the longitude of the Sun seen from Mars, counted in the plane of the
//     orbit from the point where the Sun crosses the equator of Mars going
//     north; the orbit's pole from the positions one day apart.
// Vectors are taken in the ecliptic of the series, turned to the equator by
// its obliquity, the frame in which the program sets the pole against Mars.
ViewQuantities classic_view_quantities(double day_number, EphemerisResult* results = nullptr);

// The quantities of a row of any model (the precise one among them); the
// feature is the one standing at the row's central meridian.
ViewQuantities view_quantities_of(const MarsRow& row);

}  // namespace mars
