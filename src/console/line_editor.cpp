/*
 * Keeps the answer being typed, recalls earlier ones and draws the text with its tabs expanded.
 * Every edit leaves the cursor between 0 and the text's length, which the erase and insert calls
 * rely on. The history moves over a working copy of the remembered lines plus one slot for the new
 * line, trading text with the editor at each step.
 */
#include "console/line_editor.hpp"

#include "console/line_input.hpp"

namespace mars {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void LineEditor::insert(unsigned char c) {
  // A full line ignores the character and leaves the cursor where it is.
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
    case EditKey::kill_to_end:
      // With the cursor at the end this erases nothing; a cursor beyond the end would throw
      // std::out_of_range.
      text.erase(cursor);
      break;
    case EditKey::kill_word_before: {
      // Blanks before the cursor go first, then the word: "ab cd" and two spaces, cursor at 7,
      // moves start to 5 and then 3, leaving "ab ".
      std::size_t start = cursor;
      while (start > 0 && is_blank(text[start - 1])) --start;
      while (start > 0 && !is_blank(text[start - 1])) --start;
      text.erase(start, cursor - start);
      cursor = start;
      break;
    }
  }
}

void LineEditor::replace(std::string_view line) {
  text.assign(line.substr(0, kMaxLineLength));
  cursor = text.size();
}

void LineHistory::remember(std::string_view line) {
  // Only an immediate repeat is skipped; the same line further back stays and is stored again.
  if (line.empty() || (!entries_.empty() && entries_.back() == line)) return;
  if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin());
  entries_.emplace_back(line);
}

void LineHistory::begin_line() {
  // Working on a copy means changes to a recalled line last only until the next begin_line.
  shown_ = entries_;
  shown_.emplace_back();
  position_ = shown_.size() - 1;
}

bool LineHistory::back(LineEditor& editor) {
  if (shown_.empty()) begin_line();
  if (position_ == 0) return false;
  // Saved before moving, so an unfinished line is still there on the way back.
  shown_[position_] = editor.text;
  --position_;
  editor.replace(shown_[position_]);
  return true;
}

bool LineHistory::forward(LineEditor& editor) {
  if (shown_.empty()) begin_line();
  if (position_ + 1 >= shown_.size()) return false;
  shown_[position_] = editor.text;
  ++position_;
  editor.replace(shown_[position_]);
  return true;
}

void print_typed(ScreenModel& screen, std::string_view typed) {
  constexpr int kTabWidth = 8;
  while (!typed.empty()) {
    const std::size_t tab = typed.find('\t');
    screen.print_text(typed.substr(0, tab));
    if (tab == std::string_view::npos) break;
    // A full row (cursor at column 81) goes on at column 1 of the next one.
    const int column = screen.cursor_column() > ScreenModel::kColumns ? 1 : screen.cursor_column();
    // Stops are at columns 1, 9, 17 and so on: column 3 gets 8 - 2 = 6 blanks, column 9 a full 8.
    const int blanks = kTabWidth - (column - 1) % kTabWidth;
    screen.print_text(std::string(static_cast<std::size_t>(blanks), ' '));
    typed.remove_prefix(tab + 1);
  }
}

}  // namespace mars
