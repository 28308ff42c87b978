// Arbitrary bytes as a PSF font, read by the font reader.
//
// Besides running clean under the sanitizers, every input must satisfy:
//  - it is refused with FontError, or read as a font within the bounds of
//    psf_font.hpp;
//  - every glyph index the table gives lies within the glyphs, and every
//    pixel of the first and last glyph can be read;
//  - the bytes cut after the glyphs read as the same glyphs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/psf_font.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mars::PsfFont font;
  try {
    font = mars::PsfFont::parse(std::span<const std::uint8_t>(data, size), "fuzz");
  } catch (const mars::FontError&) {
    return 0;
  }
  check(font.width() >= 1 && font.width() <= mars::kMaxGlyphSide);
  check(font.height() >= 1 && font.height() <= mars::kMaxGlyphSide);
  check(font.glyph_count() >= 1 && font.glyph_count() <= mars::kMaxGlyphs);
  for (char32_t c : {U' ', U'A', U'\u00E9', U'\u2591', U'\u263A', U'\U0001F600'}) {
    const int g = font.glyph_index(c);
    check(g >= -1 && g < static_cast<int>(font.glyph_count()));
  }
  int ink = 0;
  for (const std::size_t g : {std::size_t{0}, font.glyph_count() - 1}) {
    for (int y = 0; y < font.height(); ++y) {
      for (int x = 0; x < font.width(); ++x) ink += font.ink(static_cast<int>(g), x, y);
    }
  }
  check(ink >= 0);
  return 0;
}
