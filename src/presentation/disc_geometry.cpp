#include "presentation/disc_geometry.hpp"

#include <array>
#include <cmath>

namespace mars {

namespace {

// Disc radius in pixels at one astronomical unit (single precision).
const double kRadiusScale = double(47.889f);
// Disc centre in drawing units.
constexpr double kCentreX = 424;
constexpr double kCentreY = 185;
// The drawing's own degrees-to-radians factor, used for every angle here.
constexpr double kRadiansPerDegree = 0.0174532925;
// Below this c * c a latitude circle is taken to meet the limb at 90 degrees
// of longitude (single precision).
const double kNearEquatorLimit = double(0.001f);

// The span of each family's loop, degrees: latitudes -60..60, meridians -180..150.
constexpr double kLatitudeSpan = 120;
constexpr double kMeridianSpan = 330;

// The segment from the pen point to `to`, both scaled vertically on the way
// to the screen.
DiscSegment segment_to(int curve, const GridPoint& pen, const GridPoint& to, double flattening) {
  return DiscSegment{curve, pen.x, pen.y * flattening, to.x, to.y * flattening};
}

}  // namespace

DiscGeometry make_disc_geometry(const EphemerisResult& results, double flattening) {
  DiscGeometry g;
  g.radius = kRadiusScale / results.earth_mars_distance;
  const double tilt = results.earth_declination * kRadiansPerDegree;
  g.tilt = tilt;
  g.sin_tilt = std::sin(tilt);
  g.cos_tilt = std::cos(tilt);
  g.tilt_degrees = results.earth_declination;
  g.flattening = flattening;
  return g;
}

namespace {

// Sine and cosine of one angle, taken once for every point of a curve that
// shares it (the latitude of a circle, the longitude of a meridian).
struct SineCosine {
  double sin;
  double cos;
};

SineCosine sine_cosine(double angle) { return {std::sin(angle), std::cos(angle)}; }

GridPoint project(const DiscGeometry& g, SineCosine phi, SineCosine lambda) {
  GridPoint p;
  p.x = kCentreX + g.radius * phi.cos * lambda.sin;
  p.y = kCentreY + g.radius * phi.sin * g.cos_tilt - g.radius * phi.cos * lambda.cos * g.sin_tilt;
  p.depth = g.radius * phi.cos * lambda.cos * g.cos_tilt + g.radius * phi.sin * g.sin_tilt;
  return p;
}

}  // namespace

GridPoint project_grid_point(const DiscGeometry& g, double phi, double lambda) {
  return project(g, sine_cosine(phi), sine_cosine(lambda));
}

LatitudeCircleStart start_latitude_circle(const DiscGeometry& g, double phi) {
  const double sin_phi = std::sin(phi);
  const double cos_phi = std::cos(phi);
  // The cosine of the longitude at which the circle meets the limb.
  const double c = -(g.sin_tilt * sin_phi) / (cos_phi * g.cos_tilt);
  double a;
  if (c >= 1 || c <= -1) {
    a = 0;  // the whole circle is on one side of the limb: sample all of it
  } else if (c * c <= kNearEquatorLimit) {
    a = -90 * kRadiansPerDegree;
  } else {
    a = std::atan(std::sqrt(1 - c * c) / c);
  }
  double limb;  // radians
  if (a > 0) {
    limb = -a;
  } else {
    limb = -180 * kRadiansPerDegree - a;
  }
  const double r = g.radius * cos_phi;
  LatitudeCircleStart start;
  start.limb_point.x = kCentreX + r * std::sin(limb);
  start.limb_point.y = kCentreY + g.radius * sin_phi * g.cos_tilt - r * std::cos(limb) * g.sin_tilt;
  start.limb_longitude_degrees = limb / kRadiansPerDegree;
  return start;
}

bool grid_interval_draws(double span_degrees, double step_degrees) {
  // Written so that a not-a-number step fails both tests. span / step
  // steps give one curve more than that, so the quotient stays below the
  // limit.
  return step_degrees > 0 && span_degrees / step_degrees < kMaxGridCurves;
}

namespace {

// The two families of grid curves, traced point by point: every segment
// drawn goes to `on_segment` as soon as it is found, and the value of every
// curve traced to `curves` when it is given. Drawing straight from the trace
// keeps the memory of a pass flat however fine the grid intervals.
template <typename OnSegment>
void trace_latitude_circles(const DiscGeometry& g, double latitude_step_degrees,
                            std::vector<double>* curves, OnSegment&& on_segment) {
  const double s = latitude_step_degrees;
  if (!grid_interval_draws(kLatitudeSpan, s)) {
    return;  // a negative step would never enter the loop; zero would never leave it
  }
  int curve = -1;
  for (double b = -60; b <= 60; b = b + s) {
    // Only circles that reach the hemisphere facing Earth.
    const bool visible = g.tilt_degrees <= 0 ? b <= g.tilt_degrees + 90 : b >= g.tilt_degrees - 90;
    if (!visible) {
      continue;
    }
    ++curve;
    if (curves != nullptr) curves->push_back(b);
    const double phi = b * kRadiansPerDegree;
    const LatitudeCircleStart start = start_latitude_circle(g, phi);
    const double limb = start.limb_longitude_degrees;
    GridPoint pen = start.limb_point;
    const SineCosine latitude = sine_cosine(phi);
    for (double a = limb + 5; a <= -limb; a = a + 2) {
      const GridPoint p = project(g, latitude, sine_cosine(a * kRadiansPerDegree));
      if (p.depth >= 0) {
        on_segment(segment_to(curve, pen, p, g.flattening));
      }
      pen = p;
    }
  }
}

template <typename OnSegment>
void trace_meridians(const DiscGeometry& g, double longitude_step_degrees,
                     std::vector<double>* curves, OnSegment&& on_segment) {
  const double t = longitude_step_degrees;
  if (!grid_interval_draws(kMeridianSpan, t)) {
    return;
  }
  // Start at the pole that faces Earth and walk toward the other one.
  const bool from_north = g.tilt >= 0;
  const double pole = (from_north ? 90 : -90) * kRadiansPerDegree;
  const double step = (from_north ? -5 : 5) * kRadiansPerDegree;
  // Every meridian passes the same latitudes, pole + n steps (the angle
  // summed step by step): their sines and cosines are taken once, as far
  // as the longest walk needs them.
  std::array<SineCosine, kMaxMeridianSteps + 1> latitudes;
  latitudes[0] = sine_cosine(pole);
  int known = 0;
  double last_phi = pole;
  const auto latitude_at = [&](int n) {
    while (known < n) {
      last_phi = last_phi + step;
      latitudes[static_cast<std::size_t>(++known)] = sine_cosine(last_phi);
    }
    return latitudes[static_cast<std::size_t>(n)];
  };
  int curve = -1;
  for (double m = -180; m <= 150; m = m + t) {
    ++curve;
    if (curves != nullptr) curves->push_back(m);
    const double lambda = m * kRadiansPerDegree;
    const SineCosine longitude = sine_cosine(lambda);
    GridPoint pen = project(g, latitude_at(0), longitude);
    for (int n = 0; n < kMaxMeridianSteps; ++n) {
      const GridPoint p = project(g, latitude_at(n + 1), longitude);
      if (p.depth >= 0) {
        on_segment(segment_to(curve, pen, p, g.flattening));
      }
      pen = p;
      if (p.depth < 0) {
        break;  // the meridian has passed behind the limb
      }
    }
  }
}

}  // namespace

DiscFamily latitude_circle_segments(const DiscGeometry& g, double latitude_step_degrees) {
  DiscFamily family;
  trace_latitude_circles(g, latitude_step_degrees, &family.curves,
                         [&](const DiscSegment& s) { family.segments.push_back(s); });
  return family;
}

DiscFamily meridian_segments(const DiscGeometry& g, double longitude_step_degrees) {
  DiscFamily family;
  trace_meridians(g, longitude_step_degrees, &family.curves,
                  [&](const DiscSegment& s) { family.segments.push_back(s); });
  return family;
}

std::vector<DiscSegment> outline_segments(const DiscGeometry& g) {
  std::vector<DiscSegment> segments;
  segments.reserve(181);
  GridPoint pen{kCentreX + g.radius, kCentreY, 0};
  for (double angle = 0; angle <= 360; angle = angle + 2) {
    const double gamma = angle * kRadiansPerDegree;
    const GridPoint p{kCentreX + g.radius * std::cos(gamma), kCentreY + g.radius * std::sin(gamma),
                      0};
    segments.push_back(segment_to(0, pen, p, g.flattening));
    pen = p;
  }
  return segments;
}

void trace_disc(const DiscGeometry& g, const GridSteps& steps,
                const std::function<void(const DiscLine&)>& sink) {
  const auto as_line = [&](DiscCurveFamily family) {
    return [&sink, family](const DiscSegment& s) {
      sink(DiscLine{family, s.x1, s.y1, s.x2, s.y2});
    };
  };
  trace_latitude_circles(g, steps.latitude_degrees, nullptr,
                         as_line(DiscCurveFamily::latitude_circle));
  trace_meridians(g, steps.longitude_degrees, nullptr, as_line(DiscCurveFamily::meridian));
  const auto outline = as_line(DiscCurveFamily::outline);
  for (const DiscSegment& s : outline_segments(g)) {
    outline(s);
  }
}

std::vector<DiscLine> disc_lines(const DiscGeometry& g, const GridSteps& steps) {
  std::vector<DiscLine> lines;
  trace_disc(g, steps, [&](const DiscLine& line) { lines.push_back(line); });
  return lines;
}

}  // namespace mars
