#pragma once
// The console the program's steps talk to: an 80x25 text grid over a graphics
// screen, line input from the keyboard, and the program's end. The terminal,
// script and in-memory front ends all implement it; no step knows which one
// it has.
//
// Texts are byte strings; every byte is one character of code page 437, so a
// control character or a byte above 127 is a glyph, never a terminal command.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.hpp"

namespace mars {

// Display modes of the graphics screen.
inline constexpr int kModeEga = 9;  // 640x350, 16 colours, 8x14 character cells
inline constexpr int kModeCga = 2;  // 640x200, 2 colours, 8x8 character cells

class Console {
 public:
  virtual ~Console() = default;

  // Graphics screen -------------------------------------------------------

  // Selects mode 9 or 2 and blanks the screen. Mode 9 throws
  // DisplayModeUnavailable where it cannot be shown; any other failure
  // (an unknown mode, or mode 2 failing) throws ProgramError("Illegal function call").
  virtual void set_display_mode(int mode) = 0;

  // Foreground and background colour (0..15) for the text and lines that follow.
  virtual void set_colours(int foreground, int background) = 0;

  // A straight line between two points given in pixels; each coordinate is
  // rounded to the nearest pixel, both ends are set, and what falls outside
  // the screen is clipped away.
  virtual void draw_line(double x1, double y1, double x2, double y2) = 0;

  // Text console ---------------------------------------------------------

  // Clears text and pixels; the cursor goes to row 1, column 1.
  virtual void clear_screen() = 0;
  // Row 1..25, column 1..80.
  virtual void set_cursor(int row, int column) = 0;
  // Prints blanks up to `column` (1..80) of the current row; when the cursor
  // is already past it, a line end comes first.
  virtual void tab_to_column(int column) = 0;
  // Prints at the cursor in the current colours and leaves the cursor after
  // the text. Text past column 80 goes on at the next row.
  virtual void print_text(std::string_view text) = 0;
  // The same, then a line end: the cursor goes to column 1 of the next row;
  // a line end on row 25 scrolls text and pixels up.
  virtual void print_line(std::string_view text = {}) = 0;

  // Keyboard -------------------------------------------------------------

  // Shows `prompt`, "? ", reads one edited line and ends the row; returns the
  // answer by the line-input rules, asking again after "Redo from start".
  // Throws ProgramError("Input past end") when no more input can come.
  virtual std::string input_text(std::string_view prompt) = 0;
  // The same prompt and line, split at commas into exactly `count` numbers.
  virtual std::vector<double> input_numbers(std::string_view prompt, std::size_t count) = 0;

  // The program's normal end: closes what the front end holds and throws
  // ProgramEnd{0}.
  [[noreturn]] virtual void end_program() = 0;

  // Once the program has ended, however it ended: shows the last screen
  // where the front end shows screens when they are done with, and throws
  // ProgramError when what was shown could not be written (a full disk, a
  // closed output), so that such a run does not end as a success.
  virtual void finish() {}
};

}  // namespace mars
