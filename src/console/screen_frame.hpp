#pragma once
// The screen model as a grid of 80x25 terminal cells: what the terminal front
// end draws and what the script front end prints. Pure, so it can be tested
// and timed without a terminal.
//
// A cell showing a character gives its code page 437 glyph in the colours it
// was printed in. A cell showing pixels (see ScreenModel::cell_shows_pixels)
// gives a braille pattern of 2x4 dots: the cell's 8 pixel columns are split
// into two halves of 4, its rows into four bands (8-pixel cells: 2 rows each;
// 14-pixel cells: rows 0-2, 3-6, 7-9, 10-13), and a dot is lit when any pixel
// of its area is lit (colour other than 0). The pattern takes the colour lit
// most often in the cell, the higher colour number on a tie, on the cell's
// background (0 unless a blank was printed there on another background). A
// cell without a lit pixel is a blank.

#include <array>
#include <cstdint>
#include <string>

#include "console/screen_model.hpp"

namespace mars {

enum class GlyphSet {
  unicode,  // code page 437 glyphs and braille patterns
  ascii,    // bytes 32..126 as themselves, other bytes '?'; a cell with 1 to 3
            // lit dots '.', with 4 or more '#'
};

struct FrameCell {
  char32_t glyph = U' ';
  std::uint8_t foreground = 7;  // colour number 0..15
  std::uint8_t background = 0;
};

struct Frame {
  std::array<FrameCell, ScreenModel::kColumns * ScreenModel::kRows> cells;
  // Row 1..25, column 1..80.
  const FrameCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + (column - 1))];
  }
};

Frame render_frame(const ScreenModel& screen, GlyphSet glyphs);

// The fewest terminal rows the screen is shown on: one row short of the
// grid, the size of most terminal emulators' first window.
inline constexpr int kMinShownRows = ScreenModel::kRows - 1;

// The first row of the screen shown at the top of a terminal of
// `terminal_rows` rows (kMinShownRows or more), so that row `last_needed`
// (the cursor's row, or the last row of the line being typed if lower) is
// shown and as much of the top as can be: 1 unless that row would fall
// below the terminal.
int first_shown_row(int terminal_rows, int last_needed);

// The 25 rows of `frame` in UTF-8, each with trailing blanks removed and
// ended by "\n". Colours are not shown.
std::string frame_text(const Frame& frame);

// The screen as the script front end prints it: frame_text of the Unicode
// frame.
std::string screen_text(const ScreenModel& screen);

}  // namespace mars
