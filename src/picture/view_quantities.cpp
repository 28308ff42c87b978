#include "picture/view_quantities.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "classic/angle_constants.hpp"
#include "classic/fixed_data_list.hpp"
#include "classic/physical_ephemeris.hpp"
#include "classic/positions.hpp"
#include "presentation/feature_names.hpp"

namespace mars {

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec operator-(Vec a) { return {-a.x, -a.y, -a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec unit(Vec a) {
  const double n = std::sqrt(dot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}

// Ecliptic to equatorial coordinates: a turn about the first axis by the obliquity.
Vec to_equator(Vec v, double obliquity) {
  const double c = std::cos(obliquity), s = std::sin(obliquity);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

// Heliocentric ecliptic position of Mars, AU.
Vec mars_from_sun(const EphemerisResult& p) {
  const double cb = std::cos(p.mars_helio_latitude);
  return {p.sun_mars_distance * cb * std::cos(p.mars_helio_longitude),
          p.sun_mars_distance * cb * std::sin(p.mars_helio_longitude),
          p.sun_mars_distance * std::sin(p.mars_helio_latitude)};
}

constexpr double kDegrees = 180 / std::numbers::pi;

double turn_degrees(double a) {
  const double d = std::fmod(a, 360.0);
  return d < 0 ? d + 360 : d;
}

}  // namespace

ViewQuantities classic_view_quantities(double day_number, EphemerisResult* results) {
  const AngleConstants k = set_angle_constants();
  const EphemerisResult positions = compute_positions(day_number, k);
  FixedDataList list;
  const RotationElements rotation = read_rotation_elements(list);
  const EphemerisResult e = compute_physical_ephemeris(day_number, positions, rotation, k);
  if (results != nullptr) *results = e;

  ViewQuantities q;
  q.central_meridian = e.central_meridian;
  q.earth_declination = e.earth_declination;
  q.position_angle = e.position_angle;
  q.phase_angle = e.phase_angle;
  q.phase = e.phase;
  q.angular_diameter = e.angular_diameter;
  q.feature = feature_at_meridian(e.central_meridian, "");

  const Vec mars = to_equator(mars_from_sun(e), e.obliquity);
  const Vec to_sun = unit(-mars);

  // North and east on the sky at Mars.
  const double ra = e.mars_right_ascension, dec = e.mars_declination;
  const Vec north{-std::sin(dec) * std::cos(ra), -std::sin(dec) * std::sin(ra), std::cos(dec)};
  const Vec east{-std::sin(ra), std::cos(ra), 0};
  q.bright_limb_angle = turn_degrees(std::atan2(dot(to_sun, east), dot(to_sun, north)) * kDegrees);

  const Vec pole{std::cos(e.pole_declination) * std::cos(e.pole_right_ascension),
                 std::cos(e.pole_declination) * std::sin(e.pole_right_ascension),
                 std::sin(e.pole_declination)};
  q.sun_declination = std::asin(std::clamp(dot(pole, to_sun), -1.0, 1.0)) * kDegrees;

  // The orbit's pole from two positions a day apart, then the equinox: the
  // direction of the Sun when it crosses the equator going north.
  const EphemerisResult next = compute_positions(day_number + 1, k);
  const Vec orbit_pole = unit(cross(mars, to_equator(mars_from_sun(next), next.obliquity)));
  const Vec equinox = unit(cross(pole, orbit_pole));
  const Vec solstice = cross(orbit_pole, equinox);
  q.solar_longitude =
      turn_degrees(std::atan2(dot(to_sun, solstice), dot(to_sun, equinox)) * kDegrees);
  return q;
}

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
