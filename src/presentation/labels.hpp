#pragma once
// The labels printed after the drawing: the prominent surface feature at the
// central meridian on row 19, and the two poles of the drawing, south above
// the disc (row 3) and north below it (row 18).

#include <string>

#include "console/console.hpp"

namespace mars {

// Prints "      PROMINENT FEATURE AT MERIDIAN: " at row 19, column 1, and the
// feature name from column 38. Returns the name printed, to be kept for the
// next pass.
std::string print_feature_label(Console& console, double central_meridian,
                                std::string feature_name);

// "SOUTH \/ POLE" at row 3 and "NORTH /\ POLE" at row 18, both from column 47,
// so that the arrows stand over the disc centre. The same for every tilt.
void print_pole_labels(Console& console);

}  // namespace mars
