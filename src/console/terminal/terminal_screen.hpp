#pragma once
// A terminal driven through ncursesw: frames of the screen model painted on
// it, keys read from it. It knows nothing of line editing, signals or the
// process: the terminal front end owns one over its standard streams, and a
// benchmark or a test owns one over a file in memory, so that both run the
// same painting code.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "console/key_decoder.hpp"
#include "console/screen_frame.hpp"

// The curses screen, declared as ncurses does; its header stays out of this
// one, since its macros (erase, clear, move...) clash with ordinary names.
struct screen;

namespace mars {

// One key from the keyboard.
struct TerminalKey {
  enum class Kind {
    none,   // the wait timed out, a signal interrupted it, or the key stands for none
    key,    // `key` was pressed
    ended,  // the terminal hung up: no key will ever come
  };
  Kind kind = Kind::none;
  Keystroke key;
};

// What a user can do when the terminal type cannot be used.
inline constexpr const char* kWhatToDoWithoutATerminal =
    "run it in a terminal emulator (xterm, GNOME Terminal...), or give it its answers through a "
    "pipe";

class TerminalScreen {
 public:
  // Starts curses for the terminal type `term` (null: $TERM) writing to
  // `out` and reading keys from `in`: raw keys without echo, function keys
  // decoded, a key wait that ends after `key_timeout_ms`. Cells are painted
  // from `glyphs` (Unicode needs a UTF-8 locale for LC_CTYPE). Throws
  // ProgramError naming the terminal type and what to do instead when curses
  // cannot use it.
  TerminalScreen(const char* term, std::FILE* out, std::FILE* in, GlyphSet glyphs,
                 int key_timeout_ms);
  // Ends curses: the terminal's modes and its main screen come back.
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  GlyphSet glyphs() const { return glyphs_; }
  // terminfo says the terminal can show colours.
  bool has_colours() const { return has_colours_; }
  // The terminal's size in cells: width, height.
  std::pair<int, int> size() const;

  // Paints `frame` at the top left of the terminal, in its colours when
  // `colour` (else in the terminal's own), puts the cursor at row, column
  // (1-based, rows of the frame) and sends what changed since the last
  // paint. Row `first_row` of the frame goes to the top of the terminal,
  // and as many rows after it as the terminal has.
  void paint(const Frame& frame, bool colour, int cursor_row, int cursor_column, int first_row = 1);
  // Paints `message` alone on the first row of a blank terminal.
  void paint_message(const std::string& message);
  // The next paint sends every cell, as after a resize of the terminal.
  void repaint_all();

  // Waits for one key, at most the key timeout. An escape sequence comes
  // as the editing key it stands for, or as none when it stands for none.
  TerminalKey read_key();

 private:
  struct Colour {
    short pair;  // curses colour pair
    bool bold;   // a bright foreground on a terminal of 8 colours
  };
  // The colour pair for an EGA foreground on an EGA background.
  Colour colour_pair(int foreground, int background);

  // The characters after an ESC just read, decoded.
  TerminalKey read_escape_sequence();
  // After a wait that gave no key: whether the terminal has gone.
  bool input_ended();

  struct screen* screen_ = nullptr;
  std::FILE* in_ = nullptr;
  int key_timeout_ms_ = 0;
  int empty_reads_ = 0;  // waits in a row that ended early with no key
  GlyphSet glyphs_;
  bool has_colours_ = false;    // terminfo says the terminal has colours
  int colours_ = 0;             // colours the terminal has (8, 16, 256...)
  std::map<int, short> pairs_;  // colour pairs made so far, by fg * 256 + bg
  int next_pair_ = 1;           // the next free colour pair
};

}  // namespace mars
