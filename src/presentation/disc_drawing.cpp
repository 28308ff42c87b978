#include "presentation/disc_drawing.hpp"

#include "presentation/disc_geometry.hpp"

namespace mars {

void print_reference_bars(Console& console) {
  for (int row = 8; row <= 12; ++row) {
    console.set_cursor(row, 38);
    console.print_line("|");
    console.set_cursor(row, 69);
    console.print_line("|");
  }
}

void draw_disc(Console& console, const EphemerisResult& results, const Settings& settings,
               bool cga_fallback) {
  const DiscGeometry g = make_disc_geometry(results, settings.flattening);
  const GridSteps steps{settings.latitude_step_degrees, settings.longitude_step_degrees};
  if (!cga_fallback) {
    console.set_colours(4, 0);
  }
  bool meridians_begun = false;
  trace_disc(g, steps, [&](const DiscLine& line) {
    // The meridians and the outline share one colour, set once.
    if (!meridians_begun && line.family != DiscCurveFamily::latitude_circle) {
      meridians_begun = true;
      if (!cga_fallback) {
        console.set_colours(2, 0);
      }
    }
    console.draw_line(line.x1, line.y1, line.x2, line.y2);
  });
}

}  // namespace mars
