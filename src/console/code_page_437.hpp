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

// Appends `u` encoded in UTF-8 (u must be a Unicode scalar value).
void append_utf8(std::string& out, char32_t u);

// A stand-in for byte `c` on a terminal that cannot show Unicode: the byte
// itself for 32..126, '?' for every other byte.
char cp437_to_ascii(unsigned char c);

}  // namespace mars
