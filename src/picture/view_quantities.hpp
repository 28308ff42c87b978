#pragma once
// What a picture of the disc needs to know about one instant: the
// orientation of Mars as seen from Earth, the direction of the Sun on the
// disc, the size, the season and the feature at the central meridian.
// Both models give them in a row of the table tool's models (model/mars_row.hpp).

#include <string>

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

// The quantities of a row of either model (the row's sun geometry asked
// for); the feature is the one standing at the row's central meridian.
ViewQuantities view_quantities_of(const MarsRow& row);

}  // namespace mars
