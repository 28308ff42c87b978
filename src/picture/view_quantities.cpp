#include "picture/view_quantities.hpp"

#include "presentation/feature_names.hpp"

namespace mars {

ViewQuantities view_quantities_of(const MarsRow& row) {
  ViewQuantities q;
  q.central_meridian = row.cm;
  q.earth_declination = row.de;
  q.sun_declination = row.ds;
  q.position_angle = row.pa;
  q.bright_limb_angle = row.pa_limb;
  q.phase_angle = row.phase_angle;
  q.phase = row.phase;
  q.angular_diameter = row.diameter;
  q.solar_longitude = row.ls;
  q.feature = feature_at_meridian(row.cm, "");
  return q;
}

}  // namespace mars
