// The character set of the screen: every byte is a glyph, so nothing a text
// holds can reach the terminal as a command.

#include "console/code_page_437.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace mars {
namespace {

TEST(CodePage437, GlyphsOfSelectedBytes) {
  const struct {
    unsigned char byte;
    char32_t glyph;
    const char* why;
  } kCases[] = {
      {0x00, U' ', "NUL shows as a blank"},
      {0x01, U'\u263A', "smiling face"},
      {0x07, U'\u2022', "bell is a bullet"},
      {0x0A, U'\u25D9', "line feed is a glyph"},
      {0x0D, U'\u266A', "carriage return is a note"},
      {0x1B, U'\u2190', "escape is an arrow"},
      {0x1F, U'\u25BC', "last control character"},
      {0x20, U' ', "blank"},
      {0x41, U'A', "a letter"},
      {0x7E, U'~', "last printable ASCII"},
      {0x7F, U'\u2302', "delete is a house"},
      {0x80, U'\u00C7', "first byte above 127"},
      {0x9B, U'\u00A2', "the CSI byte of 8-bit terminals is a cent sign"},
      {0xB0, U'\u2591', "light shade"},
      {0xC4, U'\u2500', "box line"},
      {0xDB, U'\u2588', "full block"},
      {0xE3, U'\u03C0', "pi"},
      {0xF8, U'\u00B0', "degree sign"},
      {0xFF, U'\u00A0', "no-break space"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(static_cast<std::uint32_t>(cp437_to_unicode(c.byte)),
              static_cast<std::uint32_t>(c.glyph));
  }
}

TEST(CodePage437, NoByteShowsAsATerminalControl) {
  // The counter is an int since an unsigned char wraps from 255 to 0 and would never end the loop.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t u = cp437_to_unicode(static_cast<unsigned char>(b));
    EXPECT_GE(u, U' ') << "C0 controls";
    // 0xA0 has to stay allowed, as it is the glyph of byte 0xFF.
    EXPECT_FALSE(u >= 0x7F && u < 0xA0) << "DEL and the C1 controls";
  }
}

TEST(CodePage437, EveryByteButNulRoundTrips) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as the same blank as byte 32: the set would hold a
  // duplicate, and the way back gives 32.
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t u = cp437_to_unicode(static_cast<unsigned char>(b));
    EXPECT_TRUE(seen.insert(u).second) << "two bytes share a glyph";
    EXPECT_EQ(unicode_to_cp437(u), std::optional<unsigned char>(static_cast<unsigned char>(b)));
  }
  EXPECT_EQ(unicode_to_cp437(U' '), std::optional<unsigned char>(0x20))
      << "a typed blank is 32, not NUL";
}

TEST(CodePage437, CharactersWithoutAGlyph) {
  // The lookup goes by glyph and not by number: U+00E3 is refused although a byte 0xE3 exists,
  // because that byte shows as U+03C0.
  for (const char32_t u : {U'\u00E3', U'\u20AC', U'\u2800', U'\x1b', U'\n', U'\x7f', U'\x9b'}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(u));
    EXPECT_EQ(unicode_to_cp437(u), std::nullopt);
  }
}

TEST(CodePage437, AsciiStandIns) {
  EXPECT_EQ(cp437_to_ascii('A'), 'A');
  EXPECT_EQ(cp437_to_ascii(' '), ' ');
  EXPECT_EQ(cp437_to_ascii('~'), '~');
  for (const unsigned char b : {0x00, 0x07, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0xFF}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(cp437_to_ascii(b), '?');
  }
}

TEST(CodePage437, Utf8Encoding) {
  const struct {
    char32_t u;
    const char* want;
  } kCases[] = {
      {U'A', "A"},
      {U'\u00B0', "\xC2\xB0"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2800', "\xE2\xA0\x80"},
      {U'\u28FF', "\xE2\xA3\xBF"},
      {U'\uFFFD', "\xEF\xBF\xBD"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.u));
    // Starting from a text that isn't empty shows that append_utf8 adds to it instead of replacing
    // it.
    std::string out = "x";
    append_utf8(out, c.u);
    EXPECT_EQ(out, std::string("x") + c.want);
  }
}

}  // namespace
}  // namespace mars
