#pragma once
// The line being typed at a question, with its editing keys. The terminal
// decodes its key codes into EditKey; everything else about editing is here,
// so it is tested without a terminal.

#include <cstddef>
#include <string>

namespace mars {

enum class EditKey {
  backspace,       // removes the character before the cursor
  delete_forward,  // removes the character at the cursor
  left,
  right,
  home,       // cursor to the start of the line
  end,        // cursor behind the last character
  kill_line,  // Ctrl-U: the whole line is removed
};

struct LineEditor {
  std::string text;        // code page 437 bytes, at most kMaxLineLength
  std::size_t cursor = 0;  // 0..text.size(): the character typed next goes here

  // Inserts `c` at the cursor; ignored when the line is full.
  void insert(unsigned char c);
  void apply(EditKey key);
};

}  // namespace mars
