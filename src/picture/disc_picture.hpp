#pragma once
// The disc view: the disc of Mars as the eyepiece shows it (disc_layout.hpp),
// painted with cairo in a square image, with a compass of celestial north and
// east and a caption of the instant and the numbers of the disc.

#include <cairo.h>

#include <string>
#include <vector>

#include "model/mars_row.hpp"
#include "picture/disc_layout.hpp"

namespace mars {

struct Colour {
  double r = 0, g = 0, b = 0;
};

// The flat colours of the picture, so that a reader of the image can tell
// its parts apart.
inline constexpr Colour kSkyColour{0, 0, 0};
inline constexpr Colour kDayColour{0.85, 0.45, 0.22};    // the lit disc
inline constexpr Colour kNightColour{0.16, 0.09, 0.07};  // the night side
inline constexpr Colour kNorthPoleColour{0.35, 0.65, 1.0};
inline constexpr Colour kSouthPoleColour{1.0, 0.40, 0.85};

// Sizes accepted, pixels on a side.
inline constexpr int kMinDiscPictureSize = 64;
inline constexpr int kMaxDiscPictureSize = 8192;
// Below this size only the disc, its grid and its poles are drawn: the text
// and the compass would not be legible.
inline constexpr int kMinLabelledSize = 256;

struct DiscPicture {
  MarsRow row;  // of either model, its sun geometry included (RowNeeds::sun_geometry)
  Orientation orientation;
  GridIntervals grid;
  int size = 640;
  std::string instant;  // "1990-11-27 00:00:00 UT"
  std::string model;    // "classic"
};

// The disc's radius as a fraction of the side; its centre is the image's.
inline constexpr double kDiscRadiusFraction = 0.34;

// The three lines of the caption: the instant and the model; CM, DE, P.A.
// and diameter; phase, Ls and the feature. Numbers in the report's forms.
std::vector<std::string> disc_caption(const DiscPicture& picture);

// Paints the whole picture on `cr`, whose surface is picture.size square.
void paint_disc_picture(cairo_t* cr, const DiscPicture& picture);

}  // namespace mars
