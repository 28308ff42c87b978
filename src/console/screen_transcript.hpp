#pragma once
// Every screen of a run as text on a stream: what the program leaves on
// standard output when it is not drawn on a terminal there, so that a run
// can be read back or logged.

#include <cstdio>
#include <string>

#include "console/screen_frame.hpp"
#include "console/screen_model.hpp"

namespace mars {

// The glyph set of the user's locale (LC_ALL, LC_CTYPE, LANG as the C
// library reads them): Unicode when its character set is UTF-8, else
// ASCII. The program's own locale is left as it was.
GlyphSet glyphs_of_user_locale();

class ScreenTranscript {
 public:
  // Screens go to `out` (not owned) in `glyphs`. With `held`, they are kept
  // until release(), so that nothing reaches `out` while a full screen is
  // drawn on the terminal (`out` may be a pipe to a program that writes
  // to the same terminal, such as tee).
  ScreenTranscript(std::FILE* out, GlyphSet glyphs, bool held = false);

  // Writes (or keeps) `screen`: its 25 rows of frame_text, then a line
  // holding only a form feed.
  void add(const ScreenModel& screen);
  // Writes the screens kept so far; from now on every screen goes out at once.
  void release();
  // Throws when a screen could not be written: ProgramEnd{128 + SIGPIPE}
  // when the reader of a pipe has gone away (the run ends quietly, as
  // other tools do), else ProgramError("Cannot write the screen: <reason>").
  void check() const;

 private:
  void write(const std::string& text);

  std::FILE* out_;
  GlyphSet glyphs_;
  bool held_;
  std::string kept_;     // screens not yet written
  int write_error_ = 0;  // errno of the first failed write, 0 for none
};

}  // namespace mars
