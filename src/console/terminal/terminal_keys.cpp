#include "console/terminal/terminal_keys.hpp"

#include <ncurses.h>

#include "console/code_page_437.hpp"

namespace mars {

std::optional<unsigned char> typed_byte(char32_t code, GlyphSet glyphs) {
  if (code == U'\t' || (code >= 32 && code <= 126)) return static_cast<unsigned char>(code);
  if (code < 128 || glyphs != GlyphSet::unicode) return std::nullopt;
  const std::optional<unsigned char> byte = unicode_to_cp437(code);
  if (!byte || (*byte < 32 && *byte != '\t')) return std::nullopt;
  return byte;
}

bool escape_sequence_complete(std::u32string_view sequence) {
  if (sequence.empty()) return false;
  if (sequence.size() >= kMaxEscapeSequence) return true;
  if (sequence[0] == U'[') {
    if (sequence.size() == 1) return false;
    const char32_t last = sequence.back();
    return last >= 0x40 && last <= 0x7E;
  }
  if (sequence[0] == U'O') return sequence.size() >= 2;
  return true;
}

int escape_sequence_key(std::u32string_view sequence) {
  if (sequence.size() < 2 || (sequence[0] != U'[' && sequence[0] != U'O')) return 0;
  const char32_t last = sequence.back();
  // A modifier (";2" and the like) makes it another key: not an editing one.
  const std::u32string_view middle = sequence.substr(1, sequence.size() - 2);
  if (last != U'~') {
    if (!middle.empty() && middle != U"1") return 0;
    switch (last) {
      case U'D':
        return KEY_LEFT;
      case U'C':
        return KEY_RIGHT;
      case U'H':
        return KEY_HOME;
      case U'F':
        return KEY_END;
      default:
        return 0;
    }
  }
  if (sequence[0] != U'[') return 0;
  if (middle == U"1" || middle == U"7") return KEY_HOME;
  if (middle == U"4" || middle == U"8") return KEY_END;
  if (middle == U"3") return KEY_DC;
  return 0;
}

}  // namespace mars
