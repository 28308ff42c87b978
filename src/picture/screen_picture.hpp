#pragma once
// The screen view: the screen of one pass of the interactive program, pixel
// for pixel, as the EGA (640 by 350, 16 colours) or CGA (640 by 200, two
// colours) screen showed it, its text in the VGA console fonts.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_model.hpp"
#include "picture/psf_font.hpp"
#include "time/observation_time.hpp"

namespace mars {

// One pass as the settings file and the date questions would give it.
struct ScreenPass {
  ObservationTime time;        // UT calendar date and time, in the program's calendar
  double et_minus_ut = 0;      // seconds
  double latitude_step = 15;   // degrees, as the settings file's line 4
  double longitude_step = 15;  // line 5
  double flattening = .73;     // line 6
  bool cga = false;            // the two-colour screen
};

// Runs the steps of a pass after its date questions on a screen of its own,
// the display mode set and the colours chosen as the program sets them, and
// returns the screen as it stands while the program waits for the answer to
// "** ANOTHER DATE (Y/N) **".
ScreenModel screen_of_pass(const ScreenPass& pass);

// The folder Debian keeps the console fonts in, and the fonts of the modes.
inline constexpr const char* kConsoleFontFolder = "/usr/share/consolefonts";
inline constexpr const char* kEgaFontFile = "Uni2-VGA14.psf.gz";  // 8x14
inline constexpr const char* kCgaFontFile = "Uni2-VGA8.psf.gz";   // 8x8

// The font of the screen's mode from `folder`. Throws FontError when it is
// missing or unreadable, or its glyphs are not 8 pixels by the cell height.
PsfFont load_screen_font(const std::string& folder, int mode);

// The colour of screen colour `c` (0..15) as 0xRRGGBB: the EGA palette in
// mode 9; black and white in mode 2.
std::uint32_t screen_colour(int mode, int c);

// Whether pixel (x, y) of the cell of `character` (code page 437) is ink in
// `font`: the glyph of its Unicode character, or, for a character the font
// lacks, the outline of a box one pixel inside the cell.
bool character_ink(const PsfFont& font, unsigned char character, int x, int y);

// The screen as 0xRRGGBB pixels, row by row. A cell holding a character
// shows the glyph's ink in its foreground colour; its other pixels are the
// screen model's, which are the character's background except where a line
// was drawn over it later. Every other pixel is the screen model's.
std::vector<std::uint32_t> screen_pixels(const ScreenModel& screen, const PsfFont& font);

// Paints the screen on `cr`, one image pixel to one surface unit, unsmoothed.
void paint_screen(cairo_t* cr, const ScreenModel& screen, const PsfFont& font);

}  // namespace mars
