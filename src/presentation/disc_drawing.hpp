#pragma once
// The drawing of Mars on the screen: a size reference in text beside the
// report, then the disc, its grid and its outline (see disc_geometry.hpp) in
// the colours of the EGA screen.

#include "classic/ephemeris_result.hpp"
#include "config/settings.hpp"
#include "console/console.hpp"

namespace mars {

// The size reference: a "|" at columns 38 and 69 of rows 8 to 12, in the
// colour then current. A disc of 24 arc seconds has its edges inside those cells.
void print_reference_bars(Console& console);

// The whole drawing: on the EGA screen (cga_fallback false) the latitude
// circles in colour 4 on 0 and the meridians and outline in colour 2 on 0,
// which stays in force afterwards; on the CGA screen no colour is set.
void draw_disc(Console& console, const EphemerisResult& results, const Settings& settings,
               bool cga_fallback);

}  // namespace mars
