// What keys mean at a question: the action of every key, the byte a typed
// character enters the line as, and the escape sequences of editing keys
// that the terminal library does not know.

#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace mars {
namespace {

// Checks the steps that give a key its meaning: a character becomes the byte that enters the line,
// a keystroke becomes a KeyAction, and the characters after an escape become a FunctionKey. Each
// step is tested alone with a table of inputs and expected results. The decode_key tests build
// their expected actions with small helpers and compare them as text, so that a failure can be
// read without knowing the numbers behind the enumerations.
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
  // What counts is the byte behind the glyph. U+266A stands for byte 13 and U+2192 for byte 26, so
  // both are refused, while U+25CB stands for byte 9 and goes in as a tab. With GlyphSet::ascii a
  // code above 127 such as 0xC4 isn't looked up as a glyph at all and gives no byte.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(typed_byte(c.code, c.glyphs), c.want);
  }
}

// The action as text, so that a failing row prints readably.
std::string describe(const KeyAction& a) {
  // Without a default label a compiler can warn about a kind that has no case here; the "?" at the
  // end is for a value that matches none of them.
  switch (a.kind) {
    case KeyAction::Kind::ignore:
      return "ignore";
    case KeyAction::Kind::insert:
      // The byte is promoted to int and shows as a number, so a tab reads "insert 9" and no
      // control character reaches the test output.
      return "insert " + std::to_string(a.byte);
    case KeyAction::Kind::edit:
      return "edit " + std::to_string(static_cast<int>(a.edit));
    case KeyAction::Kind::history_back:
      return "history back";
    case KeyAction::Kind::history_forward:
      return "history forward";
    case KeyAction::Kind::submit:
      return "submit";
    case KeyAction::Kind::interrupt:
      return "interrupt";
    case KeyAction::Kind::suspend:
      return "suspend";
    case KeyAction::Kind::redraw:
      return "redraw";
  }
  return "?";
}

KeyAction edit(EditKey key) { return {KeyAction::Kind::edit, key, 0}; }
// For kinds that carry neither a key nor a byte. The backspace and the 0 only fill the members,
// and describe leaves them out for these kinds.
KeyAction act(KeyAction::Kind kind) { return {kind, EditKey::backspace, 0}; }
KeyAction insert(unsigned char byte) { return {KeyAction::Kind::insert, EditKey::backspace, byte}; }

TEST(DecodeKey, EveryControlByte) {
  using K = KeyAction::Kind;
  // All 33 control codes (0..31 and DEL): the ones with a meaning, and none
  // of the others typed into the line.
  std::map<char32_t, KeyAction> meaning = {
      {1, edit(EditKey::home)},               // Ctrl-A
      {2, edit(EditKey::left)},               // Ctrl-B
      {3, act(K::interrupt)},                 // Ctrl-C
      {5, edit(EditKey::end)},                // Ctrl-E
      {6, edit(EditKey::right)},              // Ctrl-F
      {8, edit(EditKey::backspace)},          // Ctrl-H
      {9, insert('\t')},                      // Tab is typed
      {10, act(K::submit)},                   // LF
      {11, edit(EditKey::kill_to_end)},       // Ctrl-K
      {13, act(K::submit)},                   // CR, the Enter key
      {21, edit(EditKey::kill_line)},         // Ctrl-U
      {23, edit(EditKey::kill_word_before)},  // Ctrl-W
      {26, act(K::suspend)},                  // Ctrl-Z
      {127, edit(EditKey::backspace)},        // DEL, the Backspace key
  };
  // Steps through 0 to 31, then jumps to 127; the next value, 128, ends the loop after 33 codes.
  for (char32_t code = 0; code <= 127; code = code == 31 ? 127 : code + 1) {
    SCOPED_TRACE(static_cast<int>(code));
    const auto found = meaning.find(code);
    // A code that isn't in the map must give a default-built KeyAction, so giving a control key a
    // new meaning fails here until the map has it too.
    const KeyAction want = found == meaning.end() ? KeyAction{} : found->second;
    // Control codes must mean the same whichever glyph set is in use.
    for (const GlyphSet glyphs : {GlyphSet::unicode, GlyphSet::ascii}) {
      EXPECT_EQ(describe(decode_key(Keystroke::of_character(code), glyphs)), describe(want));
    }
  }
}

TEST(DecodeKey, FunctionKeysAndCharacters) {
  using K = KeyAction::Kind;
  using F = FunctionKey;
  const struct {
    Keystroke key;
    GlyphSet glyphs;
    KeyAction want;
  } kCases[] = {
      {Keystroke::of_function(F::left), GlyphSet::unicode, edit(EditKey::left)},
      {Keystroke::of_function(F::right), GlyphSet::unicode, edit(EditKey::right)},
      {Keystroke::of_function(F::home), GlyphSet::unicode, edit(EditKey::home)},
      {Keystroke::of_function(F::end), GlyphSet::unicode, edit(EditKey::end)},
      {Keystroke::of_function(F::delete_forward), GlyphSet::unicode, edit(EditKey::delete_forward)},
      {Keystroke::of_function(F::backspace), GlyphSet::unicode, edit(EditKey::backspace)},
      {Keystroke::of_function(F::up), GlyphSet::unicode, act(K::history_back)},
      {Keystroke::of_function(F::down), GlyphSet::unicode, act(K::history_forward)},
      {Keystroke::of_function(F::enter), GlyphSet::unicode, act(K::submit)},
      {Keystroke::of_function(F::resize), GlyphSet::ascii, act(K::redraw)},
      {Keystroke::of_function(F::other), GlyphSet::unicode, KeyAction{}},
      {Keystroke::of_character(U'7'), GlyphSet::ascii, insert('7')},
      {Keystroke::of_character(U'\u00C4'), GlyphSet::unicode, insert(0x8E)},
      {Keystroke::of_character(U'\u00C4'), GlyphSet::ascii, KeyAction{}},
      {Keystroke::of_character(U'\u25CB'), GlyphSet::unicode, insert('\t')},
      {Keystroke::of_character(U'\u266A'), GlyphSet::unicode, KeyAction{}},
  };
  for (const auto& c : kCases) {
    // The trace names the expected action and not the key, so rows that expect the same action
    // can't be told apart by it.
    SCOPED_TRACE(describe(c.want));
    EXPECT_EQ(describe(decode_key(c.key, c.glyphs)), describe(c.want));
    // The text above leaves out members that don't belong to the kind, so the action is also
    // compared through its own operator, which can only report true or false.
    EXPECT_TRUE(decode_key(c.key, c.glyphs) == c.want);
  }
}

TEST(EscapeSequence, EditingKeysAreRecognisedAndTheRestDropped) {
  using F = FunctionKey;
  const struct {
    // The escape character itself isn't part of the text.
    std::u32string after_escape;
    FunctionKey key;  // other: dropped whole
  } kCases[] = {
      {U"[D", F::left},
      {U"[C", F::right},
      {U"OD", F::left},
      {U"OC", F::right},
      {U"[H", F::home},
      {U"[F", F::end},
      {U"OH", F::home},
      {U"OF", F::end},
      {U"[1~", F::home},
      {U"[7~", F::home},
      {U"[4~", F::end},
      {U"[8~", F::end},
      {U"[3~", F::delete_forward},
      {U"[1D", F::left},
      {U"[A", F::up},
      {U"[B", F::down},
      {U"OA", F::up},
      {U"OB", F::down},
      {U"[1;5D", F::other},
      {U"[1;5A", F::other},
      {U"[3;2~", F::other},
      {U"[2~", F::other},
      {U"[15~", F::other},
      {U"[200~", F::other},
      {U"Op", F::other},
      {U"Oj", F::other},
      {U"x", F::other},
      {U"[?1;2c", F::other},
  };
  // One parameter can still leave the plain key, as "[1D" is left, but a second one, as in "[1;5D"
  // or "[3;2~", makes the result other, so such a key doesn't act like the plain one. Even a
  // sequence without a meaning has to count as complete, or the reader would go on waiting and
  // take in the keys typed after it.
  for (const auto& c : kCases) {
    // Copying each char32_t into a char loses nothing here, since the sequences are plain ASCII.
    SCOPED_TRACE(std::string(c.after_escape.begin(), c.after_escape.end()));
    EXPECT_TRUE(escape_sequence_complete(c.after_escape));
    EXPECT_EQ(escape_sequence_key(c.after_escape), c.key);
  }
}

TEST(EscapeSequence, ReadUntilItsFinalCharacter) {
  // Incomplete: nothing yet, the CSI or SS3 introducer alone, parameters.
  for (const std::u32string partial : {U"", U"[", U"O", U"[1", U"[1;", U"[15", U"[?1;2"}) {
    // The last partial, "[?1;2", is one character short of "[?1;2c", which the table above expects
    // to be complete.
    SCOPED_TRACE(std::string(partial.begin(), partial.end()));
    EXPECT_FALSE(escape_sequence_complete(partial));
  }
  // A run of parameters that never ends is cut at the longest sequence.
  EXPECT_TRUE(escape_sequence_complete(U"[" + std::u32string(kMaxEscapeSequence - 1, U'1')));
  // The introducer and kMaxEscapeSequence - 1 digits make exactly kMaxEscapeSequence characters,
  // so it is the length and not a final character that ends the sequence, and no key may be read
  // out of it.
  EXPECT_EQ(escape_sequence_key(U"[" + std::u32string(kMaxEscapeSequence - 1, U'1')),
            FunctionKey::other);
}

}  // namespace
}  // namespace mars
