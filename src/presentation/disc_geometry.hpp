#pragma once
// The geometry of the drawing of Mars as seen from Earth: the disc with a
// grid of latitude circles and meridians on the hemisphere facing Earth,
// tilted by the declination of Earth, and its outline. South is at the top, north at the bottom;
// the axis is drawn vertical (the position angle is not applied) and longitudes are counted from
// the central meridian, the vertical line through the centre.
//
// Geometry is in drawing units: x in screen pixels, y in units that are
// multiplied by the flattening factor when a segment is drawn, so that the
// disc looks round on a screen whose pixels are not square. The disc centre
// is (424, 185) in drawing units.
//
// Every function here is pure: the lines come back in screen pixels,
// flattening already applied, either all at once (disc_lines) or one by one
// as they are traced (trace_disc), so that a drawing step need hold nothing
// of the grid in memory however fine its intervals.

#include <functional>
#include <vector>

#include "classic/ephemeris_result.hpp"

namespace mars {

// The working values of one drawing.
struct DiscGeometry {
  double radius = 0;  // R = 47.889 / earth_mars_distance, pixels (122.8 at 24 arc seconds)
  double tilt =
      0;  // D = earth_declination in radians (its sign picks the pole a meridian starts at)
  double sin_tilt = 0;      // sin D
  double cos_tilt = 0;      // cos D
  double tilt_degrees = 0;  // earth_declination as given, degrees (for the visibility test)
  double flattening = 0;    // vertical scale applied to every drawn point
};

// R, sin D and cos D from the results of the pass, and the flattening factor.
DiscGeometry make_disc_geometry(const EphemerisResult& results, double flattening);

// A point of the grid in drawing units, with its depth toward the viewer from
// the plane of the limb (>= 0 counts as visible).
struct GridPoint {
  double x = 0;
  double y = 0;
  double depth = 0;
};

// Projection of latitude `phi` and longitude `lambda` (radians; lambda from
// the central meridian, growing to the right, phi positive to the north).
GridPoint project_grid_point(const DiscGeometry& g, double phi, double lambda);

// The limb longitude L (degrees, from -180 up to but excluding 0) of the latitude circle `phi`
// (radians), and its limb point in drawing units (depth left 0), where the pen
// starts on that circle.
struct LatitudeCircleStart {
  double limb_longitude_degrees = 0;
  GridPoint limb_point;
};
LatitudeCircleStart start_latitude_circle(const DiscGeometry& g, double phi);

// One drawn segment in screen pixels (flattening applied, not rounded).
struct DiscSegment {
  int curve = 0;  // index into DiscFamily::curves of the curve it belongs to
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The curves of one family as traced, and the segments drawn along them.
struct DiscFamily {
  std::vector<double>
      curves;  // latitude (circles) or longitude (meridians) of every curve traced, degrees
  std::vector<DiscSegment> segments;
};

// Whether a grid interval (degrees) leads to lines: it must be positive, and
// fine enough steps that could not end in any useful time (more than
// kMaxGridCurves curves over the family's span) are refused as well, as are
// zero, negative and not-a-number intervals. A refused family draws nothing.
inline constexpr double kMaxGridCurves = 100000;
bool grid_interval_draws(double span_degrees, double step_degrees);

// Latitude circles from -60 to 60 degrees by repeated addition of
// `latitude_step_degrees`, each sampled every 2 degrees of longitude from 5
// degrees past its limb; a segment is kept when its end point is visible.
// Circles on the far side of the planet are skipped altogether.
DiscFamily latitude_circle_segments(const DiscGeometry& g, double latitude_step_degrees);

// Meridians from -180 to 150 degrees by repeated addition of
// `longitude_step_degrees`, each walked in 5-degree steps from the pole that
// faces Earth (the north pole when D >= 0) until the first point behind the
// limb. The walk is bounded by kMaxMeridianSteps (one full turn): only a
// degenerate geometry (R or D not finite, or the meridian lying exactly in
// the limb) could keep the depth from ever going negative.
inline constexpr int kMaxMeridianSteps = 72;
DiscFamily meridian_segments(const DiscGeometry& g, double longitude_step_degrees);

// The outline: every 2 degrees from 0 to 360 inclusive around the centre at
// radius R, drawn without a depth test; an ellipse on the screen with the
// vertical semi-axis R * flattening.
std::vector<DiscSegment> outline_segments(const DiscGeometry& g);

// The curve family a line of the drawing belongs to; the drawing step picks
// its colour from it.
enum class DiscCurveFamily { latitude_circle, meridian, outline };

// One line of the drawing, in screen pixels (not rounded).
struct DiscLine {
  DiscCurveFamily family = DiscCurveFamily::outline;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The grid intervals of one drawing, degrees.
struct GridSteps {
  double latitude_degrees = 0;
  double longitude_degrees = 0;
};

// Every line of the drawing in the order it is drawn: the latitude circles,
// then the meridians, then the outline. trace_disc hands each line to `sink`
// as soon as it is found; disc_lines collects them.
void trace_disc(const DiscGeometry& g, const GridSteps& steps,
                const std::function<void(const DiscLine&)>& sink);
std::vector<DiscLine> disc_lines(const DiscGeometry& g, const GridSteps& steps);

}  // namespace mars
