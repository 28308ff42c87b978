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
      {EditKey::backspace, "|abc", "|bc", "ab|"}, {EditKey::delete_forward, "|bc", "a|c", "abc|"},
      {EditKey::left, "|abc", "|abc", "ab|c"},    {EditKey::right, "a|bc", "ab|c", "abc|"},
      {EditKey::home, "|abc", "|abc", "|abc"},    {EditKey::end, "abc|", "abc|", "abc|"},
      {EditKey::kill_line, "|", "|", "|"},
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
  for (const EditKey key : {EditKey::backspace, EditKey::delete_forward, EditKey::left,
                            EditKey::right, EditKey::home, EditKey::end, EditKey::kill_line}) {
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

}  // namespace
}  // namespace mars
