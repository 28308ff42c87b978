#pragma once
// The line being typed at a question, with its editing keys and the earlier
// answers of the run. Front ends decode their keys into these operations
// (see key_decoder.hpp); everything else about editing is here, so it is
// tested without a terminal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.hpp"

namespace mars {

enum class EditKey {
  backspace,       // removes the character before the cursor
  delete_forward,  // removes the character at the cursor
  left,
  right,
  home,              // cursor to the start of the line
  end,               // cursor behind the last character
  kill_line,         // Ctrl-U: the whole line is removed
  kill_to_end,       // Ctrl-K: from the cursor to the end of the line
  kill_word_before,  // Ctrl-W: the blanks before the cursor and the word before them
};

struct LineEditor {
  std::string text;        // code page 437 bytes, at most kMaxLineLength
  std::size_t cursor = 0;  // 0..text.size(): the character typed next goes here

  // Inserts `c` at the cursor; ignored when the line is full.
  void insert(unsigned char c);
  void apply(EditKey key);
  // The whole line becomes `line` (cut to kMaxLineLength), the cursor at its end.
  void replace(std::string_view line);
};

// The answers given so far in this run, for Up and Down at a question, as a
// shell's line editor keeps them: never written anywhere.
class LineHistory {
 public:
  // The most answers kept; the oldest goes first.
  static constexpr std::size_t kMaxEntries = 100;

  // Keeps `line`, given as an answer; an empty line, or one the same as the
  // answer before, is not kept twice.
  void remember(std::string_view line);
  // A new question: Up starts again from the newest answer.
  void begin_line();
  // Up: the editor's line becomes the answer before the one it shows. The
  // line being typed, and an answer changed while shown, are kept as they
  // are for this question. Returns false, changing nothing, at the oldest.
  bool back(LineEditor& editor);
  // Down: the answer after the one shown, and after the newest the line
  // that was being typed. Returns false, changing nothing, at that line.
  bool forward(LineEditor& editor);

  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;  // oldest first
  std::vector<std::string> shown_;    // for this question: the entries as edited, then the new line
  std::size_t position_ = 0;          // the entry of shown_ in the editor
};

// Prints a typed line at the cursor of `screen` as a terminal shows it: a
// tab as blanks up to the next tab stop (columns 9, 17, ... 73, then the end
// of the row), every other byte as its glyph.
void print_typed(ScreenModel& screen, std::string_view typed);

}  // namespace mars
