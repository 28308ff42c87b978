// What keys mean at a question: the byte a typed character enters the line
// as, and the escape sequences of editing keys that curses does not know.

#include "console/terminal/terminal_keys.hpp"

#include <ncurses.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mars {
namespace {

// The table fixes which code points become a byte of the line and which become nothing, shown as
// nullopt. A glyph stands for its code page 437 byte unless that byte would act as a control in
// the input: the glyphs of bytes 13, 10, 26 and 1 are refused, while U+25CB, the glyph of byte 9,
// passes as a tab.
TEST(TypedByte, GlyphsBecomeTheirBytesButNeverALineBreakOrAnEndOfFile) {
  const struct {
    char32_t code;
    GlyphSet glyphs;
    std::optional<unsigned char> want;
    const char* why;
  } kCases[] = {
      {U'A', GlyphSet::unicode, 'A', "plain ASCII"},
      {U' ', GlyphSet::unicode, ' ', "a blank"},
      {U'\t', GlyphSet::unicode, '\t', "the Tab key (a blank to the line input)"},
      {U'\u00C4', GlyphSet::unicode, 0x8E, "a letter of code page 437"},
      {U'\u03C0', GlyphSet::unicode, 0xE3, "a Greek letter of code page 437"},
      {U'\u2302', GlyphSet::unicode, 0x7F, "the glyph of byte 127"},
      {U'\u266A', GlyphSet::unicode, std::nullopt,
       "the glyph of CR would break the line in the file"},
      {U'\u25D9', GlyphSet::unicode, std::nullopt, "the glyph of LF"},
      {U'\u2192', GlyphSet::unicode, std::nullopt, "the glyph of Ctrl-Z would end the file"},
      {U'\u263A', GlyphSet::unicode, std::nullopt, "the glyph of byte 1"},
      {U'\u25CB', GlyphSet::unicode, '\t', "the glyph of the tab byte is a tab"},
      {U'\u20AC', GlyphSet::unicode, std::nullopt, "no glyph in code page 437"},
      {U'\u4E2D', GlyphSet::unicode, std::nullopt, "a wide character"},
      {13, GlyphSet::unicode, std::nullopt, "a control character itself"},
      {0xC4, GlyphSet::ascii, std::nullopt, "a byte of another character set"},
      {U'z', GlyphSet::ascii, 'z', "ASCII in any locale"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(typed_byte(c.code, c.glyphs), c.want);
  }
}

// Sequences are written without their leading escape character. A single parameter of 1 changes
// nothing, so "[1D" is still Left, but a second parameter, as in "[1;5D", makes the key unknown
// and gives 0.
TEST(EscapeSequence, EditingKeysAreRecognisedAndTheRestDropped) {
  const struct {
    std::u32string after_escape;
    int key;  // 0: dropped whole
  } kCases[] = {
      {U"[D", KEY_LEFT},  {U"[C", KEY_RIGHT}, {U"OD", KEY_LEFT}, {U"OC", KEY_RIGHT},
      {U"[H", KEY_HOME},  {U"[F", KEY_END},   {U"OH", KEY_HOME}, {U"OF", KEY_END},
      {U"[1~", KEY_HOME}, {U"[7~", KEY_HOME}, {U"[4~", KEY_END}, {U"[8~", KEY_END},
      {U"[3~", KEY_DC},   {U"[1D", KEY_LEFT}, {U"[A", 0},        {U"[B", 0},
      {U"[1;5D", 0},      {U"[3;2~", 0},      {U"[2~", 0},       {U"[15~", 0},
      {U"[200~", 0},      {U"Op", 0},         {U"Oj", 0},        {U"x", 0},
      {U"[?1;2c", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.after_escape.begin(), c.after_escape.end()));
    // Completeness is checked for dropped sequences too: a key of 0 means the sequence was read to
    // its end and ignored, not that more input is needed.
    EXPECT_TRUE(escape_sequence_complete(c.after_escape));
    EXPECT_EQ(escape_sequence_key(c.after_escape), c.key);
  }
}

TEST(EscapeSequence, ReadUntilItsFinalCharacter) {
  // Incomplete: nothing yet, the CSI or SS3 introducer alone, parameters.
  for (const std::u32string partial : {U"", U"[", U"O", U"[1", U"[1;", U"[15", U"[?1;2"}) {
    SCOPED_TRACE(std::string(partial.begin(), partial.end()));
    EXPECT_FALSE(escape_sequence_complete(partial));
  }
  // A run of parameters that never ends is cut at the longest sequence.
  EXPECT_TRUE(escape_sequence_complete(U"[" + std::u32string(kMaxEscapeSequence - 1, U'1')));
  // The introducer counts towards the limit: "[" and kMaxEscapeSequence - 1 digits are exactly
  // kMaxEscapeSequence characters. Without the cut, a reader waiting for a final character would
  // swallow everything typed after it. The cut sequence names no key.
  EXPECT_EQ(escape_sequence_key(U"[" + std::u32string(kMaxEscapeSequence - 1, U'1')), 0);
}

}  // namespace
}  // namespace mars
