#pragma once
// What a key pressed at a question does to the line being typed: one pure
// function from the keys a terminal delivers to editing actions, apart from
// any terminal library, so the whole table is tested without a terminal.
//
// A typed character enters the line as the code page 437 byte whose glyph it
// is, but never as a control byte other than tab: pasting the glyph of a line
// end or of Ctrl-Z must not put a line break or an end of file into an answer
// (the settings dialogue writes answers to a file of lines).
//
// Escape sequences that the terminal library does not know for the terminal
// type (a terminal multiplexer's Home and End, a keypad in application mode,
// an Alt key) arrive as ESC and the characters after it. The editing keys
// among them are recognised; any other sequence is dropped whole, so none of
// its characters lands in the answer.

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/line_editor.hpp"
#include "console/screen_frame.hpp"

namespace mars {

// The keys other than characters that matter at a question. A front end maps
// its own key codes to these; every other key is FunctionKey::other.
enum class FunctionKey {
  other,
  left,
  right,
  up,
  down,
  home,
  end,
  delete_forward,
  backspace,
  enter,
  resize,  // the terminal changed its size
};

// One key as the terminal delivered it.
struct Keystroke {
  enum class Kind { character, function };
  Kind kind = Kind::character;
  // Kind::character: Unicode in a UTF-8 locale (GlyphSet::unicode), else a
  // byte of the locale's own character set; control keys are their control
  // codes (Ctrl-A is 1).
  char32_t character = 0;
  FunctionKey function = FunctionKey::other;  // Kind::function

  static Keystroke of_character(char32_t c) { return {Kind::character, c, FunctionKey::other}; }
  static Keystroke of_function(FunctionKey f) { return {Kind::function, 0, f}; }
};

struct KeyAction {
  enum class Kind {
    ignore,           // the key does nothing here
    insert,           // `byte` enters the line at the cursor
    edit,             // `edit` changes the line or moves the cursor
    history_back,     // Up: the answer before the one shown
    history_forward,  // Down: the answer after it, and at last the line being typed
    submit,           // Enter: the line is the answer
    interrupt,        // Ctrl-C: the program ends at once
    suspend,          // Ctrl-Z: the program stops until the shell brings it back
    redraw,           // the whole screen is painted again
  };
  Kind kind = Kind::ignore;
  EditKey edit = EditKey::backspace;  // Kind::edit
  unsigned char byte = 0;             // Kind::insert

  bool operator==(const KeyAction&) const = default;
};

// The action of `key` at a question; `glyphs` tells how characters are
// coded (see Keystroke::character).
//
//   Enter, CR, LF         submit        Ctrl-A, Home    start of the line
//   Ctrl-C                interrupt     Ctrl-E, End     end of the line
//   Ctrl-Z                suspend       Ctrl-B, Left    one character back
//   Backspace, Ctrl-H,    the character Ctrl-F, Right   one character forward
//     DEL (127)           before the    Delete          the character at the cursor
//                         cursor        Ctrl-K          to the end of the line
//   Up, Down              history       Ctrl-U          the whole line
//   a resize              redraw        Ctrl-W          the word before the cursor
//
// Every other character is inserted as typed_byte gives it, or ignored.
KeyAction decode_key(const Keystroke& key, GlyphSet glyphs);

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

// The editing key of a complete sequence (left, right, up, down, home, end,
// delete_forward), or FunctionKey::other for one to drop.
FunctionKey escape_sequence_key(std::u32string_view sequence);

}  // namespace mars
