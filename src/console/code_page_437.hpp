#pragma once
// The character set of the screen: every byte of a text is one glyph of code
// page 437, control characters and bytes above 127 included, so nothing a
// text holds can act as a terminal command.

#include <optional>
#include <string>

namespace mars {

// The Unicode character showing the glyph of byte `c`. Byte 0 shows as a
// blank; 32..126 are themselves.
char32_t cp437_to_unicode(unsigned char c);

// The byte whose glyph is `u`, or nothing when code page 437 has no such
// glyph. Plain ASCII 32..126 maps to itself; U+0020 maps to 32 (not to 0).
std::optional<unsigned char> unicode_to_cp437(char32_t u);

// Appends `u` encoded in UTF-8 (u must be a Unicode scalar value). Inline:
// every cell of every frame passes through it.
inline void append_utf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    const char bytes[] = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
    out.append(bytes, sizeof bytes);
  } else if (u < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (u >> 12)),
                          static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (u & 0x3F))};
    out.append(bytes, sizeof bytes);
  } else {
    const char bytes[] = {
        static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
    out.append(bytes, sizeof bytes);
  }
}

// A stand-in for byte `c` on a terminal that cannot show Unicode: the byte
// itself for 32..126, '?' for every other byte.
char cp437_to_ascii(unsigned char c);

}  // namespace mars
