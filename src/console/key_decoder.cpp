/*
 * Translates keystrokes into editing actions with functions that keep no state. Function keys and
 * control codes go through two switch tables, and other characters must pass typed_byte to be
 * inserted. For an escape sequence the caller gathers the characters after ESC, asks after each
 * whether the sequence is complete, and can wrap the resulting function key in a Keystroke for
 * decode_key.
 */
#include "console/key_decoder.hpp"

#include "console/code_page_437.hpp"

namespace mars {
namespace {

// Fields that the kind does not use get the same defaults as in KeyAction, so that its memberwise
// == compares equal actions as equal.
KeyAction edit(EditKey key) { return {KeyAction::Kind::edit, key, 0}; }
KeyAction action(KeyAction::Kind kind) { return {kind, EditKey::backspace, 0}; }

KeyAction decode_function(FunctionKey key) {
  switch (key) {
    case FunctionKey::left:
      return edit(EditKey::left);
    case FunctionKey::right:
      return edit(EditKey::right);
    case FunctionKey::home:
      return edit(EditKey::home);
    case FunctionKey::end:
      return edit(EditKey::end);
    case FunctionKey::delete_forward:
      return edit(EditKey::delete_forward);
    case FunctionKey::backspace:
      return edit(EditKey::backspace);
    case FunctionKey::up:
      return action(KeyAction::Kind::history_back);
    case FunctionKey::down:
      return action(KeyAction::Kind::history_forward);
    case FunctionKey::enter:
      return action(KeyAction::Kind::submit);
    case FunctionKey::resize:
      return action(KeyAction::Kind::redraw);
    // Leaves the switch for the default KeyAction, whose kind is ignore.
    case FunctionKey::other:
      break;
  }
  return {};
}

// The control keys, by their code.
KeyAction decode_control(char32_t code) {
  switch (code) {
    case 1:  // Ctrl-A
      return edit(EditKey::home);
    case 2:  // Ctrl-B
      return edit(EditKey::left);
    case 3:  // Ctrl-C
      return action(KeyAction::Kind::interrupt);
    case 5:  // Ctrl-E
      return edit(EditKey::end);
    case 6:  // Ctrl-F
      return edit(EditKey::right);
    case 8:    // Ctrl-H, the Backspace key of some terminals
    case 127:  // DEL, that of most
      return edit(EditKey::backspace);
    case 10:  // LF
    case 13:  // CR: the Enter key in raw mode
      return action(KeyAction::Kind::submit);
    case 11:  // Ctrl-K
      return edit(EditKey::kill_to_end);
    case 21:  // Ctrl-U
      return edit(EditKey::kill_line);
    case 23:  // Ctrl-W
      return edit(EditKey::kill_word_before);
    case 26:  // Ctrl-Z
      return action(KeyAction::Kind::suspend);
    default:
      return {};
  }
}

}  // namespace

KeyAction decode_key(const Keystroke& key, GlyphSet glyphs) {
  if (key.kind == Keystroke::Kind::function) return decode_function(key.function);
  // Tab is the one code below 32 that goes on to be inserted as text.
  if (key.character < 32 && key.character != U'\t') return decode_control(key.character);
  if (key.character == 127) return decode_control(key.character);
  if (const auto byte = typed_byte(key.character, glyphs)) {
    return {KeyAction::Kind::insert, EditKey::backspace, *byte};
  }
  return {};
}

std::optional<unsigned char> typed_byte(char32_t code, GlyphSet glyphs) {
  if (code == U'\t' || (code >= 32 && code <= 126)) return static_cast<unsigned char>(code);
  // This also rejects DEL and the control codes; outside Unicode, bytes above 127 are refused
  // because their character set is not known here.
  if (code < 128 || glyphs != GlyphSet::unicode) return std::nullopt;
  const std::optional<unsigned char> byte = unicode_to_cp437(code);
  // U+266A is the glyph of byte 13, a CR, and gives nothing; U+25CB is that of byte 9 and enters
  // as a tab.
  if (!byte || (*byte < 32 && *byte != '\t')) return std::nullopt;
  return byte;
}

bool escape_sequence_complete(std::u32string_view sequence) {
  if (sequence.empty()) return false;
  // Comes before the syntax tests so that a sequence with no final byte still ends, at 16
  // characters.
  if (sequence.size() >= kMaxEscapeSequence) return true;
  if (sequence[0] == U'[') {
    // The opening bracket is 0x5B, itself inside the final byte range, so alone it would pass for
    // a finished sequence.
    if (sequence.size() == 1) return false;
    const char32_t last = sequence.back();
    return last >= 0x40 && last <= 0x7E;
  }
  if (sequence[0] == U'O') return sequence.size() >= 2;
  return true;
}

FunctionKey escape_sequence_key(std::u32string_view sequence) {
  // Two characters are the least that can name a key, and they keep size() - 2 below from wrapping
  // around.
  if (sequence.size() < 2 || (sequence[0] != U'[' && sequence[0] != U'O')) {
    return FunctionKey::other;
  }
  const char32_t last = sequence.back();
  // A modifier (";2" and the like) makes it another key: not an editing one.
  const std::u32string_view middle = sequence.substr(1, sequence.size() - 2);
  if (last != U'~') {
    // An Up key may come as [A or [1A; [1;2A has the middle 1;2 and is dropped.
    if (!middle.empty() && middle != U"1") return FunctionKey::other;
    switch (last) {
      case U'D':
        return FunctionKey::left;
      case U'C':
        return FunctionKey::right;
      case U'A':
        return FunctionKey::up;
      case U'B':
        return FunctionKey::down;
      case U'H':
        return FunctionKey::home;
      case U'F':
        return FunctionKey::end;
      default:
        return FunctionKey::other;
    }
  }
  // The tilde forms carry the key in their number and exist only after a bracket: [3~ has the
  // middle 3, which is delete_forward.
  if (sequence[0] != U'[') return FunctionKey::other;
  if (middle == U"1" || middle == U"7") return FunctionKey::home;
  if (middle == U"4" || middle == U"8") return FunctionKey::end;
  if (middle == U"3") return FunctionKey::delete_forward;
  return FunctionKey::other;
}

}  // namespace mars
