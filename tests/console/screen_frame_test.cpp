// The screen as terminal cells: glyphs for text, braille dots for pixels,
// their colours, and the ASCII stand-ins for a terminal without Unicode.

#include "console/screen_frame.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.hpp"

namespace mars {
namespace {

std::string utf8(char32_t u) {
  std::string out;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
  return out;
}

// Rows first..last of frame_text.
std::string rows(const std::string& text, int first, int last) {
  std::string out;
  int row = 1;
  std::size_t start = 0;
  while (start < text.size() && row <= last) {
    const std::size_t end = text.find('\n', start);
    if (row >= first) out += text.substr(start, end - start + 1);
    start = end + 1;
    ++row;
  }
  return out;
}

// Which dot a single lit pixel lights, by its place in the cell. Dots are
// numbered as in braille: 1 2 3 7 down the left, 4 5 6 8 down the right.
TEST(BrailleCell, EachPixelLightsTheDotOfItsArea) {
  const struct {
    int mode;
    int dx, dy;  // pixel within the cell
    char32_t want;
  } kCases[] = {
      // Mode 9, 14 pixel rows: bands 0-2, 3-6, 7-9, 10-13.
      {9, 0, 0, U'\u2801'},
      {9, 3, 2, U'\u2801'},
      {9, 0, 3, U'\u2802'},
      {9, 2, 6, U'\u2802'},
      {9, 1, 7, U'\u2804'},
      {9, 3, 9, U'\u2804'},
      {9, 0, 10, U'\u2840'},
      {9, 3, 13, U'\u2840'},
      {9, 4, 0, U'\u2808'},
      {9, 7, 2, U'\u2808'},
      {9, 5, 3, U'\u2810'},
      {9, 6, 6, U'\u2810'},
      {9, 4, 7, U'\u2820'},
      {9, 7, 9, U'\u2820'},
      {9, 4, 10, U'\u2880'},
      {9, 7, 13, U'\u2880'},
      // Mode 2, 8 pixel rows: two a band.
      {2, 0, 0, U'\u2801'},
      {2, 3, 1, U'\u2801'},
      {2, 0, 2, U'\u2802'},
      {2, 0, 3, U'\u2802'},
      {2, 2, 4, U'\u2804'},
      {2, 1, 5, U'\u2804'},
      {2, 0, 6, U'\u2840'},
      {2, 3, 7, U'\u2840'},
      {2, 4, 1, U'\u2808'},
      {2, 7, 3, U'\u2810'},
      {2, 5, 5, U'\u2820'},
      {2, 6, 7, U'\u2880'},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", pixel " + std::to_string(c.dx) + "," +
                 std::to_string(c.dy));
    ScreenModel s;
    s.set_mode(c.mode);
    // Cell row 3, column 5.
    const int x = 8 * 4 + c.dx;
    const int y = s.cell_height() * 2 + c.dy;
    s.draw_line(x, y, x, y);
    const Frame f = render_frame(s, GlyphSet::unicode);
    EXPECT_EQ(static_cast<std::uint32_t>(f.at(3, 5).glyph), static_cast<std::uint32_t>(c.want));
    EXPECT_EQ(f.at(3, 4).glyph, U' ');
    EXPECT_EQ(f.at(3, 6).glyph, U' ');
    EXPECT_EQ(f.at(2, 5).glyph, U' ');
    EXPECT_EQ(f.at(4, 5).glyph, U' ');
  }
}

TEST(BrailleCell, AllPixelsLitLightAllDots) {
  ScreenModel s;
  for (int y = 0; y < 14; ++y) s.draw_line(0, y, 7, y);
  EXPECT_EQ(static_cast<std::uint32_t>(render_frame(s, GlyphSet::unicode).at(1, 1).glyph), 0x28FFu);
}

// A box and a line in each mode, as the script front end prints them.
TEST(BrailleCell, PictureOfABox) {
  ScreenModel s;
  s.draw_line(320, 28, 479, 28);
  s.draw_line(479, 28, 479, 83);
  s.draw_line(479, 83, 320, 83);
  s.draw_line(320, 83, 320, 28);
  const std::string pad(40, ' ');
  const std::string inner(18, ' ');
  std::string top, bottom;
  for (int i = 0; i < 18; ++i) {
    top += "⠉";
    bottom += "⣀";
  }
  EXPECT_EQ(rows(screen_text(s), 2, 7), "\n" + pad + "⡏" + top + "⢹\n" + pad + "⡇" + inner + "⢸\n" +
                                            pad + "⡇" + inner + "⢸\n" + pad + "⣇" + bottom +
                                            "⣸\n"
                                            "\n");

  ScreenModel cga;
  cga.set_mode(2);
  cga.draw_line(0, 0, 15, 15);  // a diagonal through two cells of two rows
  EXPECT_EQ(rows(screen_text(cga), 1, 3),
            "⢣\n"
            " ⢣\n"
            "\n");
}

TEST(BrailleCell, ColourIsTheOneLitMostOftenTheHigherOnATie) {
  const struct {
    int first_colour, first_pixels, second_colour, second_pixels, want;
  } kCases[] = {
      {4, 3, 2, 1, 4},  // more red than green
      {4, 1, 2, 3, 2},  // more green than red
      {4, 2, 2, 2, 4},  // a tie: the higher number
      {2, 2, 7, 2, 7}, {15, 1, 1, 1, 15},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first_colour) + " and " + std::to_string(c.second_colour));
    ScreenModel s;
    s.set_colours(c.first_colour, 0);
    s.draw_line(0, 0, c.first_pixels - 1, 0);
    s.set_colours(c.second_colour, 0);
    s.draw_line(0, 5, c.second_pixels - 1, 5);
    const Frame f = render_frame(s, GlyphSet::unicode);
    EXPECT_EQ(f.at(1, 1).foreground, c.want);
    EXPECT_EQ(f.at(1, 1).background, 0);
  }
}

TEST(TextCell, CharactersShowTheirGlyphInTheirColours) {
  ScreenModel s;
  s.set_colours(2, 4);
  s.print_text("A\x1b\xe3");
  const Frame f = render_frame(s, GlyphSet::unicode);
  EXPECT_EQ(f.at(1, 1).glyph, U'A');
  EXPECT_EQ(f.at(1, 2).glyph, U'\u2190');
  EXPECT_EQ(f.at(1, 3).glyph, U'\u03C0');
  EXPECT_EQ(f.at(1, 1).foreground, 2);
  EXPECT_EQ(f.at(1, 1).background, 4);
}

TEST(TextCell, APrintedBlankShowsThePixelsOfItsCell) {
  ScreenModel s;
  s.print_text(" ");
  s.set_colours(2, 0);
  s.draw_line(0, 0, 7, 0);  // a line over a blank on black shows its dots
  s.set_cursor(1, 2);
  s.set_colours(7, 4);
  s.print_text(" ");  // a blank on red lights its whole cell in red
  const Frame f = render_frame(s, GlyphSet::unicode);
  EXPECT_EQ(f.at(1, 1).glyph, U'\u2809');
  EXPECT_EQ(f.at(1, 1).foreground, 2);
  EXPECT_EQ(f.at(1, 1).background, 0);
  EXPECT_EQ(f.at(1, 2).glyph, U'\u28FF');
  EXPECT_EQ(f.at(1, 2).foreground, 4);
  EXPECT_EQ(f.at(1, 2).background, 4);
}

TEST(TextCell, ALineOverALetterLeavesTheLetterShowing) {
  ScreenModel s;
  s.print_text("M");
  s.draw_line(0, 7, 639, 7);
  const Frame f = render_frame(s, GlyphSet::unicode);
  EXPECT_EQ(f.at(1, 1).glyph, U'M');
  EXPECT_EQ(static_cast<std::uint32_t>(f.at(1, 2).glyph), 0x2824u);
}

TEST(TextCell, PrintingOverDotsHidesThem) {
  ScreenModel s;
  s.draw_line(0, 0, 639, 0);
  s.print_text("  ");  // blanks replace the pixels of their cells
  const Frame f = render_frame(s, GlyphSet::unicode);
  EXPECT_EQ(f.at(1, 1).glyph, U' ');
  EXPECT_EQ(f.at(1, 2).glyph, U' ');
  EXPECT_EQ(f.at(1, 3).glyph, U'\u2809');
}

TEST(AsciiFrame, StandInsForGlyphsAndDots) {
  ScreenModel s;
  s.print_text("Ok\x01\xe3~");
  // Column 10: one dot; column 11: three dots; column 12: four dots.
  s.draw_line(72, 0, 72, 0);
  s.draw_line(80, 0, 80, 9);
  s.draw_line(88, 0, 88, 13);
  const Frame f = render_frame(s, GlyphSet::ascii);
  EXPECT_EQ(frame_text(f).substr(0, frame_text(f).find('\n')), "Ok??~    ..#");
  for (const FrameCell& c : f.cells) EXPECT_LT(c.glyph, U'\x7f');
  EXPECT_EQ(f.at(1, 12).foreground, 7) << "stand-ins keep the colour";
}

TEST(FrameText, TwentyFiveRowsWithTrailingBlanksRemoved) {
  ScreenModel s;
  s.print_line("first   ");
  s.set_cursor(25, 78);
  s.print_text("end");
  s.set_cursor(10, 1);
  s.print_text(std::string(80, ' '));  // a row of printed blanks
  const std::string text = screen_text(s);
  std::string want = "first\n";
  for (int row = 2; row <= 24; ++row) want += "\n";
  want += std::string(77, ' ') + "end\n";
  EXPECT_EQ(text, want);
}

TEST(FrameText, Utf8OfEveryKindOfCell) {
  ScreenModel s;
  s.print_text("\xf8\xb0");  // two-byte and three-byte glyphs
  s.draw_line(16, 0, 16, 0);
  EXPECT_EQ(rows(screen_text(s), 1, 1), utf8(U'\u00B0') + utf8(U'\u2591') + utf8(U'\u2801') + "\n");
}

TEST(FrameText, ScreenTextIsTheTextOfTheUnicodeFrame) {
  // screen_text builds the text without a frame; on a busy screen of every
  // kind of cell it must agree with the frame, in both modes.
  for (const int mode : {9, 2}) {
    SCOPED_TRACE(mode);
    ScreenModel s;
    s.set_mode(mode);
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> x(-20.0, 660.0);
    std::uniform_real_distribution<double> y(-20.0, 370.0);
    for (int n = 0; n < 400; ++n) {
      s.set_colours(static_cast<int>(random() % 16), 0);
      s.draw_line(x(random), y(random), x(random), y(random));
    }
    for (int n = 0; n < 300; ++n) {
      s.set_cursor(static_cast<int>(random() % 24) + 1, static_cast<int>(random() % 80) + 1);
      s.set_colours(static_cast<int>(random() % 16), static_cast<int>(random() % 16));
      const char text[] = {static_cast<char>(random() % 256), '\0'};
      s.print_text(std::string_view(text, 1));  // NUL, blank and 255 among them
    }
    s.set_cursor(25, 1);
    s.print_text(std::string("\x00 \xff\xb0", 4));
    EXPECT_EQ(screen_text(s), frame_text(render_frame(s, GlyphSet::unicode)));
  }
}

TEST(ShownRows, TwentyFourRowsShowTheTopUnlessRow25IsNeeded) {
  const struct {
    int terminal_rows, last_needed, first;
  } kCases[] = {
      {25, 25, 1}, {60, 25, 1},                            // all rows fit
      {25, 1, 1},  {24, 1, 1},  {24, 20, 1}, {24, 24, 1},  // rows 1 to 24
      {24, 25, 2},                                         // rows 2 to 25
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.terminal_rows) + " rows, row " + std::to_string(c.last_needed));
    EXPECT_EQ(first_shown_row(c.terminal_rows, c.last_needed), c.first);
  }
}

}  // namespace
}  // namespace mars
