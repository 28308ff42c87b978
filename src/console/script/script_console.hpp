#pragma once
// The script front end.

#include <cstdio>
#include <memory>

#include "console/console.hpp"
#include "console/screen_frame.hpp"

namespace mars {

// Answers read line by line from `in`; every screen printed to `out` when
// it is cleared and when the console is destroyed: 25 rows, trailing blanks
// removed, then a line holding only a form feed. The text is UTF-8 with
// braille for pixels in GlyphSet::unicode, ASCII with '.' and '#' in
// GlyphSet::ascii.
std::unique_ptr<Console> make_script_console(std::FILE* in, std::FILE* out,
                                             GlyphSet glyphs = GlyphSet::unicode);

}  // namespace mars
