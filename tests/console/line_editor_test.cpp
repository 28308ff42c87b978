// The line being typed at a question: each editing key on a line with the
// cursor at its start, inside and at its end.

#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_input.hpp"

namespace mars {
namespace {

// The line as text with the cursor shown as '|'.
std::string shown(const LineEditor& e) {
  std::string s = e.text;
  s.insert(e.cursor, 1, '|');
  return s;
}

LineEditor typed(const std::string& text, std::size_t cursor) {
  LineEditor e;
  for (const char c : text) e.insert(static_cast<unsigned char>(c));
  e.cursor = cursor;
  return e;
}

TEST(LineEditor, TypingInsertsAtTheCursor) {
  LineEditor e;
  for (const char c : std::string("MRS")) e.insert(static_cast<unsigned char>(c));
  EXPECT_EQ(shown(e), "MRS|");
  e.apply(EditKey::left);
  e.apply(EditKey::left);
  e.insert('A');
  EXPECT_EQ(shown(e), "MA|RS");
  e.apply(EditKey::home);
  e.insert('>');
  EXPECT_EQ(shown(e), ">|MARS");
  e.insert(0x01);
  e.insert(0xDB);
  EXPECT_EQ(e.text, std::string(">\x01\xdbMARS")) << "any byte is a character";
}

TEST(LineEditor, EachKeyAtTheStartInsideAndAtTheEnd) {
  const struct {
    EditKey key;
    const char* at_start;  // from "|abc"
    const char* inside;    // from "a|bc"
    const char* at_end;    // from "abc|"
  } kCases[] = {
      {EditKey::backspace, "|abc", "|bc", "ab|"},
      {EditKey::delete_forward, "|bc", "a|c", "abc|"},
      {EditKey::left, "|abc", "|abc", "ab|c"},
      {EditKey::right, "a|bc", "ab|c", "abc|"},
      {EditKey::home, "|abc", "|abc", "|abc"},
      {EditKey::end, "abc|", "abc|", "abc|"},
      {EditKey::kill_line, "|", "|", "|"},
      {EditKey::kill_to_end, "|", "a|", "abc|"},
      {EditKey::kill_word_before, "|abc", "|bc", "|"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    LineEditor start = typed("abc", 0);
    start.apply(c.key);
    EXPECT_EQ(shown(start), c.at_start);
    LineEditor inside = typed("abc", 1);
    inside.apply(c.key);
    EXPECT_EQ(shown(inside), c.inside);
    LineEditor end = typed("abc", 3);
    end.apply(c.key);
    EXPECT_EQ(shown(end), c.at_end);
  }
}

TEST(LineEditor, KeysOnAnEmptyLineDoNothing) {
  for (const EditKey key :
       {EditKey::backspace, EditKey::delete_forward, EditKey::left, EditKey::right, EditKey::home,
        EditKey::end, EditKey::kill_line, EditKey::kill_to_end, EditKey::kill_word_before}) {
    LineEditor e;
    e.apply(key);
    EXPECT_EQ(shown(e), "|");
  }
}

TEST(LineEditor, ALineHoldsAtMost255Characters) {
  LineEditor e;
  for (std::size_t i = 0; i < kMaxLineLength + 10; ++i) e.insert('x');
  EXPECT_EQ(e.text.size(), kMaxLineLength);
  EXPECT_EQ(e.cursor, kMaxLineLength);
  // Typing inside a full line changes nothing either.
  e.apply(EditKey::home);
  e.insert('y');
  EXPECT_EQ(e.text, std::string(kMaxLineLength, 'x'));
  EXPECT_EQ(e.cursor, 0u);
  // After one character goes, one more can be typed.
  e.apply(EditKey::delete_forward);
  e.insert('y');
  EXPECT_EQ(e.text, "y" + std::string(kMaxLineLength - 1, 'x'));
}

TEST(LineEditor, ASequenceOfKeys) {
  // "1990,11,72" typed, then the last two digits swapped by editing.
  LineEditor e;
  for (const char c : std::string("1990,11,72")) e.insert(static_cast<unsigned char>(c));
  e.apply(EditKey::backspace);  // 1990,11,7|
  e.apply(EditKey::left);       // 1990,11,|7
  e.insert('2');                // 1990,11,2|7
  EXPECT_EQ(shown(e), "1990,11,2|7");
  e.apply(EditKey::end);
  e.apply(EditKey::kill_line);
  e.insert('Y');
  EXPECT_EQ(shown(e), "Y|");
}

TEST(LineEditor, CtrlWTakesTheBlanksBeforeTheCursorAndTheWordBeforeThem) {
  const struct {
    const char* text;
    std::size_t cursor;
    const char* want;
  } kCases[] = {
      {"1990,11,27", 10, "|"},                 // commas do not part words, as in a shell
      {"one two", 7, "one |"},                 // the last word
      {"one two  ", 9, "one |"},               // blanks first, then the word
      {"one two", 5, "one |wo"},               // inside a word: the part before the cursor
      {"one\ttwo", 7, "one\t|"},               // a tab is a blank
      {"   ", 3, "|"},                         // blanks only
      {"alpha beta gamma", 6, "|beta gamma"},  // right after a blank
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    LineEditor e = typed(c.text, c.cursor);
    e.apply(EditKey::kill_word_before);
    EXPECT_EQ(shown(e), c.want);
  }
}

// The history as a person uses it: answers given, then Up and Down at the
// next question.
TEST(LineHistory, UpAndDownWalkThroughTheAnswersAndBackToTheLineTyped) {
  LineHistory h;
  for (const char* answer : {"y", "1990,11,27", "", "n", "n", "0,0,0"}) h.remember(answer);
  EXPECT_EQ(h.entries(), (std::vector<std::string>{"y", "1990,11,27", "n", "0,0,0"}))
      << "no empty answer, no answer twice in a row";

  h.begin_line();
  LineEditor e = typed("20", 2);
  EXPECT_TRUE(h.back(e));
  EXPECT_EQ(shown(e), "0,0,0|") << "the cursor at the end";
  EXPECT_TRUE(h.back(e));
  EXPECT_EQ(shown(e), "n|");
  EXPECT_TRUE(h.back(e));
  EXPECT_TRUE(h.back(e));
  EXPECT_EQ(shown(e), "y|");
  EXPECT_FALSE(h.back(e)) << "the oldest";
  EXPECT_EQ(shown(e), "y|");
  EXPECT_TRUE(h.forward(e));
  EXPECT_EQ(shown(e), "1990,11,27|");
  // A shown answer changed is kept while this question lasts.
  e.apply(EditKey::backspace);
  e.insert('8');
  EXPECT_TRUE(h.forward(e));
  EXPECT_TRUE(h.back(e));
  EXPECT_EQ(shown(e), "1990,11,28|");
  EXPECT_TRUE(h.forward(e));
  EXPECT_TRUE(h.forward(e));
  EXPECT_TRUE(h.forward(e));
  EXPECT_EQ(shown(e), "20|") << "back to the line that was being typed";
  EXPECT_FALSE(h.forward(e));
  EXPECT_EQ(shown(e), "20|");

  // The next question starts from the newest answer again, unchanged.
  h.remember("20");
  h.begin_line();
  LineEditor next;
  EXPECT_FALSE(h.forward(next));
  EXPECT_TRUE(h.back(next));
  EXPECT_EQ(shown(next), "20|");
  EXPECT_TRUE(h.back(next));
  EXPECT_TRUE(h.back(next));
  EXPECT_TRUE(h.back(next));
  EXPECT_EQ(shown(next), "1990,11,27|") << "the change made at the last question is forgotten";
}

TEST(LineHistory, AnEmptyHistoryAndTheOldestAnswersDropped) {
  LineHistory h;
  h.begin_line();
  LineEditor e = typed("abc", 1);
  EXPECT_FALSE(h.back(e));
  EXPECT_FALSE(h.forward(e));
  EXPECT_EQ(shown(e), "a|bc");

  for (std::size_t i = 0; i < LineHistory::kMaxEntries + 5; ++i) h.remember(std::to_string(i));
  ASSERT_EQ(h.entries().size(), LineHistory::kMaxEntries);
  EXPECT_EQ(h.entries().front(), "5");
  EXPECT_EQ(h.entries().back(), std::to_string(LineHistory::kMaxEntries + 4));
}

// Row `row` of a screen with the cells holding a character shown, '~' for
// the others.
std::string typed_row(const ScreenModel& s, int row) {
  std::string text;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    const ScreenModel::Cell& c = s.cell(row, column);
    text.push_back(c.has_character ? static_cast<char>(c.character) : '~');
  }
  const std::size_t end = text.find_last_not_of('~');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

TEST(PrintTyped, ATabIsBlanksToTheNextTabStop) {
  const struct {
    int column;  // where the typing starts
    const char* typed;
    std::string row;  // the row afterwards, from column 1
    int cursor_column;
  } kCases[] = {
      {1, "\tx", "        x", 10},
      {7, "ab\tc", "~~~~~~ab        c", 18},  // columns 7 and 8, then to 17
      {8, "a\t", "~~~~~~~a        ", 17},     // a tab at a tab stop goes to the next one
      {5, "\t\t", "~~~~            ", 17},
      {74, "\t", std::string(73, '~') + std::string(7, ' '), 81},  // to the end of the row
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    ScreenModel s;
    s.set_cursor(3, c.column);
    print_typed(s, c.typed);
    EXPECT_EQ(typed_row(s, 3), c.row);
    EXPECT_EQ(s.cursor_row(), 3);
    EXPECT_EQ(s.cursor_column(), c.cursor_column);
  }
  // Behind a full row the tab goes on at the next one: 8 blanks.
  ScreenModel s;
  s.set_cursor(3, 1);
  print_typed(s, std::string(80, 'x') + "\ty");
  EXPECT_EQ(typed_row(s, 4), "        y");
  EXPECT_EQ(s.cursor_column(), 10);
  // Other control bytes stay glyphs.
  ScreenModel g;
  print_typed(g, "\x01\x1a");
  EXPECT_EQ(typed_row(g, 1), "\x01\x1a");
}

}  // namespace
}  // namespace mars
