#pragma once
// What the keys read from a terminal mean at a question, apart from the
// terminal itself, so the rules are tested without one.
//
// A typed character enters the line as the code page 437 byte whose glyph it
// is, but never as a control byte other than tab: pasting the glyph of a line
// end or of Ctrl-Z must not put a line break or an end of file into an answer
// (the settings dialogue writes answers to a file of lines).
//
// Escape sequences that curses does not know for the terminal type (a
// terminal multiplexer's Home and End, a keypad in application mode, an Alt
// key) arrive as ESC and the characters after it. The editing keys among them
// are recognised; any other sequence is dropped whole, so none of its
// characters lands in the answer.

#include <optional>
#include <string_view>

#include "console/screen_frame.hpp"

namespace mars {

// The byte a typed character `code` enters the line as, or nothing.
// `code` is Unicode in a UTF-8 locale (GlyphSet::unicode), else a byte of
// the locale's own character set, of which only ASCII is taken.
std::optional<unsigned char> typed_byte(char32_t code, GlyphSet glyphs);

// The longest escape sequence read; anything longer is dropped in pieces.
inline constexpr std::size_t kMaxEscapeSequence = 16;

// Whether `sequence` (the characters after ESC, so far) is complete: a CSI
// sequence ("[" then parameter bytes 0x30..0x3F, intermediate bytes
// 0x20..0x2F and a final byte 0x40..0x7E), an SS3 sequence ("O" and one
// character), or any other single character (Alt and a key).
bool escape_sequence_complete(std::u32string_view sequence);

// The editing key of a complete sequence as a curses key code (KEY_LEFT,
// KEY_RIGHT, KEY_HOME, KEY_END, KEY_DC), or 0 for one to drop.
int escape_sequence_key(std::u32string_view sequence);

}  // namespace mars
