#include "console/line_editor.hpp"

#include "console/line_input.hpp"

namespace mars {

void LineEditor::insert(unsigned char c) {
  if (text.size() >= kMaxLineLength) return;
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(cursor), static_cast<char>(c));
  ++cursor;
}

void LineEditor::apply(EditKey key) {
  switch (key) {
    case EditKey::backspace:
      if (cursor > 0) {
        text.erase(cursor - 1, 1);
        --cursor;
      }
      break;
    case EditKey::delete_forward:
      if (cursor < text.size()) text.erase(cursor, 1);
      break;
    case EditKey::left:
      if (cursor > 0) --cursor;
      break;
    case EditKey::right:
      if (cursor < text.size()) ++cursor;
      break;
    case EditKey::home:
      cursor = 0;
      break;
    case EditKey::end:
      cursor = text.size();
      break;
    case EditKey::kill_line:
      text.clear();
      cursor = 0;
      break;
  }
}

}  // namespace mars
