#pragma once
// The screen every front end shows: a graphics screen of 640 pixels across
// (350 rows in mode 9, 200 in mode 2) with an 80x25 text grid over it.
//
// Pixels hold a colour number 0..15; colour 0 is black and counts as unlit.
// Text column c (1..80) covers x = 8(c-1) .. 8(c-1)+7, text row r (1..25)
// covers y = h(r-1) .. h(r-1)+h-1 with h = 14 (mode 9) or 8 (mode 2).
//
// A printed character replaces the pixels of its cell: they take the
// background colour, and the character itself is kept in the text grid with
// its colours (glyph shapes are not modelled). A cell "holds a character"
// from the moment something is printed into it, a blank included, until the
// screen is cleared or the cell scrolls away. Lines drawn later over a cell
// change its pixels and leave its character in place; the front ends show
// the character where it has a visible glyph and the pixels otherwise (see
// cell_shows_pixels).

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mars {

class ScreenModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kWidth = 640;  // pixels across, in both modes

  struct Cell {
    unsigned char character = ' ';  // code page 437 byte
    bool has_character = false;     // something was printed here since the last clear
    std::uint8_t foreground = 0;    // colours in force when it was printed
    std::uint8_t background = 0;
  };

  // A blank screen in mode 9, foreground 7 on background 0, cursor at row 1,
  // column 1.
  ScreenModel();

  // Selects mode 9 or 2 (any other value: ProgramError("Illegal function
  // call")), blanks text and pixels, puts the cursor home and the colours back
  // to the mode's default: 7 on 0 in mode 9, 1 on 0 in mode 2.
  void set_mode(int mode);
  int mode() const { return mode_; }
  int height() const { return height_; }            // 350 or 200 pixels
  int cell_height() const { return cell_height_; }  // 14 or 8 pixels

  // Colours 0..15 (else ProgramError("Illegal function call")). In mode 2 the
  // call is accepted and changes nothing: that mode draws and prints in its
  // one foreground colour (1) on black throughout.
  void set_colours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // A line in the current foreground colour between two points in pixels.
  // Each coordinate is rounded to the nearest pixel, floor(v + 0.5) (a half
  // goes up: 2.5 -> 3, -2.5 -> -2); both end pixels are set; equal ends set
  // one pixel. The pixels are those of the whole line, stepped along its
  // longer axis with the other coordinate rounded the same way, restricted to
  // the screen: a line crossing the screen with both ends outside is drawn
  // where it crosses. The pixels do not depend on the order of the two ends.
  // They are exact for ends up to 2^60 pixels from the origin. A line with an
  // end farther out is first cut to a box 2^40 pixels around the screen:
  // where its other end lies within 2^60 pixels, it then passes within 1e-9
  // pixel of the exact line; where both ends lie farther out, as close as
  // extended precision places it. An end with a coordinate that is NaN or
  // infinite draws nothing.
  void draw_line(double x1, double y1, double x2, double y2);

  // Pixel colour at (x, y); 0 outside the screen.
  int pixel(int x, int y) const;
  // The kWidth pixels of row y (0 <= y < height()), for reading a whole
  // row at once.
  const std::uint8_t* pixel_row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * kWidth;
  }
  // False when no pixel of the cell at row 1..25, column 1..80 has been lit
  // since the last clear (so it shows no dots); true when one may be lit.
  bool cell_may_be_lit(int row, int column) const {
    return lit_cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))] != 0;
  }

  // Text grid --------------------------------------------------------------

  // Blanks text and pixels (colour 0) and puts the cursor at row 1, column 1.
  void clear_screen();
  // Row 1..25, column 1..80, else ProgramError("Illegal function call").
  void set_cursor(int row, int column);
  int cursor_row() const { return cursor_row_; }
  // 1..81; 81 means the row is full and the next character goes on at the
  // next row.
  int cursor_column() const { return cursor_column_; }
  // Blanks up to column `column` (1..80, else ProgramError("Illegal function
  // call")); when the cursor is already past it, a line end comes first.
  void tab_to_column(int column);
  // Prints `text` (code page 437 bytes) at the cursor; past column 80 it goes
  // on at the next row.
  void print_text(std::string_view text);
  // The same, then end_line().
  void print_line(std::string_view text = {});
  // The cursor to column 1 of the next row. Going below row 25 scrolls text
  // and pixels up one text row.
  void end_line();

  // Row 1..25, column 1..80 (unchecked beyond an assertion of range).
  const Cell& cell(int row, int column) const {
    assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }

  // True when the cell shows its pixels rather than a character: it holds no
  // character, or one whose glyph has no ink (blank, NUL, 255).
  bool cell_shows_pixels(int row, int column) const {
    const Cell& c = cell(row, column);
    return !c.has_character || c.character == 0x00 || c.character == 0x20 || c.character == 0xFF;
  }

  // How many times the screen has scrolled since it was made.
  std::uint64_t scroll_count() const { return scroll_count_; }

 private:
  void put_character(unsigned char c);
  void scroll_up();
  void fill_cell_pixels(int row, int column, int colour);

  int mode_ = 9;
  int height_ = 350;
  int cell_height_ = 14;
  int foreground_ = 7;
  int background_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  std::array<Cell, kColumns * kRows> cells_{};
  std::vector<std::uint8_t> pixels_;  // kWidth * height_, row by row
  // Per text cell: whether any of its pixels took a colour other than 0, so
  // a frame can pass over the dark cells without reading their pixels.
  std::array<std::uint8_t, kColumns * kRows> lit_cells_{};
  std::array<std::uint8_t, 350> text_row_of_y_{};  // y / cell_height_, without a division
  std::uint64_t scroll_count_ = 0;
};

}  // namespace mars
