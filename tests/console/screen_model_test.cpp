// The screen model: pixels and lines, the 80x25 text grid over them, the
// cursor, wrapping and scrolling, in both display modes.

#include "console/screen_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/program_error.hpp"

namespace mars {
namespace {

// Pixels x0..x1, y0..y1 as rows of text: '.' unlit, else the colour in hex.
std::string picture(const ScreenModel& s, int x0, int y0, int x1, int y1) {
  std::string out;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int c = s.pixel(x, y);
      // The digit string has sixteen entries, so the colour must lie in 0 to 15, the range
      // set_colours accepts. Colour 10 prints as 'a'; colour 0 becomes '.', so a pixel drawn in
      // colour 0 looks unlit.
      out.push_back(c == 0 ? '.' : "0123456789abcdef"[c]);
    }
    out.push_back('\n');
  }
  return out;
}

// Pixels come out row by row from the top, left to right within a row. Tests compare the result
// with ==, so a list of wanted pixels must keep that order: {631, 192} stands before {0, 199}
// because its row is higher.
std::vector<std::pair<int, int>> lit_pixels(const ScreenModel& s) {
  std::vector<std::pair<int, int>> lit;
  // The height is asked of the model because it depends on the mode: 350 rows in mode 9, 200 in
  // mode 2. The width is one constant for both.
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < ScreenModel::kWidth; ++x) {
      if (s.pixel(x, y) != 0) lit.emplace_back(x, y);
    }
  }
  return lit;
}

// "" when `got` and `want` hold the same pixels, else the first few that
// differ, so that a failure names the pixels instead of listing hundreds.
std::string difference(const std::vector<std::pair<int, int>>& got,
                       const std::vector<std::pair<int, int>>& want) {
  std::string out;
  // Both loops share this count, so at most eight pixels are named in total. If eight extra ones
  // are found first, missing ones are no longer listed, but the result is still not empty.
  int shown = 0;
  const auto name = [](std::pair<int, int> p) {
    std::string text = "(";
    text.append(std::to_string(p.first)).append(",").append(std::to_string(p.second)).append(")");
    return text;
  };
  for (const auto& p : got) {
    // The count sits behind &&, so it rises only for pixels absent from the other list. The search
    // ignores order, unlike a comparison with ==, and takes time proportional to the product of
    // the two list lengths.
    if (std::find(want.begin(), want.end(), p) == want.end() && shown++ < 8)
      out += " extra " + name(p);
  }
  for (const auto& p : want) {
    if (std::find(got.begin(), got.end(), p) == got.end() && shown++ < 8)
      out += " missing " + name(p);
  }
  return out;
}

// Row `row` of the text grid, cells without a character as '_', so that
// printed blanks and untouched cells can be told apart.
std::string grid_row(const ScreenModel& s, int row) {
  std::string out;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    const ScreenModel::Cell& c = s.cell(row, column);
    // The character is copied as a raw byte, so NUL and codes above 127 land in the string
    // unchanged. A printed '_' reads the same as an untouched cell, so texts checked through this
    // helper should avoid it.
    out.push_back(c.has_character ? static_cast<char>(c.character) : '_');
  }
  // Only the untouched tail is cut off; printed blanks at the end of a row stay. A row without
  // characters gives npos, which must be caught before adding 1, and becomes "".
  const std::size_t end = out.find_last_not_of('_');
  out.resize(end == std::string::npos ? 0 : end + 1);
  return out;
}

// Passes only if the call throws a ProgramError with exactly this message. ADD_FAILURE records the
// missing error without ending the test, so later checks still run. An exception of another type
// is not caught here and fails the whole test.
void expect_illegal(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& e) {
    EXPECT_STREQ(e.what(), "Illegal function call");
  }
}

// Lines ------------------------------------------------------------------

TEST(DrawLine, EndsThatRoundToOnePixelSetOnlyThatPixel) {
  ScreenModel s;
  // The ends are equal, so the line has no length and no direction, yet it must set its one pixel:
  // 424.4 rounds down to 424 and 135.6 up to 136.
  s.draw_line(424.4, 135.6, 424.4, 135.6);
  EXPECT_EQ(lit_pixels(s), (std::vector<std::pair<int, int>>{{424, 136}}));
  EXPECT_EQ(s.pixel(424, 136), 7);
}

TEST(DrawLine, PartAboveTheScreenIsClippedAway) {
  ScreenModel s;
  s.draw_line(300, -20, 300, 20);
  std::vector<std::pair<int, int>> want;
  // Rows 0 to 20 remain of the 41 that the line spans; the 20 rows from -20 to -1 are dropped
  // without moving the rest.
  for (int y = 0; y <= 20; ++y) want.emplace_back(300, y);
  EXPECT_EQ(lit_pixels(s), want);
}

TEST(DrawLine, EachEndRoundsToTheNearestPixelAndBothEndsAreSet) {
  const struct {
    double x1, y1, x2, y2;
    const char* want;  // pixels 0..7 x 0..3 in colour 7
    const char* why;
  } kCases[] = {
      {1.5, 1.4, 5.4, 1.6,
       "........\n"
       "..77....\n"
       "....77..\n"
       "........\n",
       "a half rounds up, below a half rounds down"},
      {0.49, 0.5, 0.49, 2.49,
       "........\n"
       "7.......\n"
       "7.......\n"
       "........\n",
       "vertical, ends at 1 and 2"},
      {6.6, 3.4, 1.2, 0.3,
       ".7......\n"
       "..77....\n"
       "....77..\n"
       "......77\n",
       "ends given right to left; halves on the way round up"},
      {-0.5, 0.0, 0.4, 0.0,
       "7.......\n"
       "........\n"
       "........\n"
       "........\n",
       "-0.5 rounds up to 0"},
      {-2.5, 3.0, -0.6, 3.0,
       "........\n"
       "........\n"
       "........\n"
       "........\n",
       "-2.5 and -0.6 round to -2 and -1: wholly left of the screen"},
      {0.49999999999999994, 2.0, 3.0, 0.49999999999999994,
       "...7....\n"
       ".77.....\n"
       "7.......\n"
       "........\n",
       "the double just below a half rounds down (adding 0.5 would give 1)"},
      {0, 0, 3, 3,
       "7.......\n"
       ".7......\n"
       "..7.....\n"
       "...7....\n",
       "diagonal"},
  };
  // The ends are rounded first and the pixels then follow the line between the rounded ends. In
  // the first case the ends become (2,1) and (5,2); the line passes x = 3 at 1.33 and x = 4 at
  // 1.67, so columns 2 and 3 lie on row 1, columns 4 and 5 on row 2.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    ScreenModel s;
    s.draw_line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(picture(s, 0, 0, 7, 3), c.want);
  }
}

TEST(DrawLine, PixelsDoNotDependOnTheOrderOfTheEnds) {
  // The first line passes x = 1 at exactly y = 0.5, halfway between two rows. A tie broken by the
  // direction of travel would pick row 0 one way and row 1 the other, so the choice has to depend
  // on the position alone.
  const struct {
    double x1, y1, x2, y2;
  } kLines[] = {
      {0, 0, 2, 1},       {0, 0, 7, 2},     {10, 3, 1, 8},         {5.5, 5.5, 100.5, 40.5},
      {-30, 10, 700, 20}, {639, 0, 0, 349}, {320, -500, 321, 900}, {12.5, 7.5, 3.5, 2.5},
  };
  for (const auto& l : kLines) {
    SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " + std::to_string(l.x2) +
                 "," + std::to_string(l.y2));
    ScreenModel forward;
    forward.draw_line(l.x1, l.y1, l.x2, l.y2);
    ScreenModel backward;
    backward.draw_line(l.x2, l.y2, l.x1, l.y1);
    EXPECT_EQ(lit_pixels(forward), lit_pixels(backward));
    // Two blank screens would also compare equal, so the line must have set something.
    EXPECT_FALSE(lit_pixels(forward).empty());
  }
}

TEST(DrawLine, ALineCrossingTheScreenWithBothEndsOutsideIsDrawnWhereItCrosses) {
  ScreenModel s;
  s.draw_line(-100, -100, 800, 800);
  std::vector<std::pair<int, int>> want;
  // The diagonal leaves through the bottom edge: row 349 is the last one, long before column 639,
  // so k ends there.
  for (int k = 0; k < 350; ++k) want.emplace_back(k, k);
  std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second < b.second; });
  EXPECT_EQ(lit_pixels(s), want);
}

TEST(DrawLine, LinesFromFarOffTheScreen) {
  {
    SCOPED_TRACE("a row crossing the screen from a billion pixels off either side");
    ScreenModel s;
    s.draw_line(-1e9, 175, 1e9, 175);
    EXPECT_EQ(lit_pixels(s).size(), 640u);
    EXPECT_EQ(s.pixel(0, 175), 7);
    EXPECT_EQ(s.pixel(639, 175), 7);
  }
  {
    SCOPED_TRACE("a diagonal from 1e17 pixels off the top left to a pixel on the screen");
    ScreenModel s;
    // Doubles near 1e17 are 16 apart, so the extent 1e17 + 300 cannot be held exactly; the nearest
    // double is 1e17 + 304. Clipping that works with such rounded differences can shift the
    // diagonal, which must still meet each pixel (k,k) from 0 to 300.
    s.draw_line(-1e17, -1e17, 300, 300);
    std::vector<std::pair<int, int>> want;
    for (int k = 0; k <= 300; ++k) want.emplace_back(k, k);
    EXPECT_EQ(difference(lit_pixels(s), want), "");
  }
  {
    SCOPED_TRACE("the same diagonal with the far end second");
    ScreenModel s;
    s.draw_line(300, 300, -1e17, -1e17);
    EXPECT_EQ(lit_pixels(s).size(), 301u);
    EXPECT_EQ(s.pixel(0, 0), 7);
    EXPECT_EQ(s.pixel(300, 300), 7);
    EXPECT_EQ(s.pixel(301, 301), 0);
  }
  {
    SCOPED_TRACE("the largest doubles");
    ScreenModel s;
    const double big = std::numeric_limits<double>::max();
    // The ends are finite, but their distance, twice the largest double, overflows to infinity.
    // The line must still fill the row, so its extent cannot simply be formed by subtracting the
    // ends.
    s.draw_line(-big, 100, big, 100);
    EXPECT_EQ(lit_pixels(s).size(), 640u);
  }
}

// A line through lattice points C + k(a, b) sets the same pixels on the
// screen whichever two of them, beyond the screen on either side, are its
// ends: far ends must not change where the line crosses.
TEST(DrawLine, FarEndsOnTheSameLineSetTheSamePixels) {
  const struct {
    int cx, cy, a, b;
  } kDirections[] = {{320, 170, 7, 3}, {100, 50, 2, 5}, {600, 10, -9, 4}, {5, 340, 11, -2}};
  // With the largest step, 11, the farthest end is about 3.3e15 away, below 2^53 (about 9.0e15).
  // Every end is therefore an exact whole number that lies precisely on the line, and a differing
  // pixel cannot be blamed on the test's own rounding.
  const double kFar[] = {1e3, 1e6, 536870912.0, 536870913.0, 1e10, 1e12, 3e14};
  for (const auto& d : kDirections) {
    ScreenModel reference;
    // 400 steps put both ends off the screen in each direction while the numbers stay small. For
    // the first, the ends are (-2480,-1030) and (3120,1370).
    reference.draw_line(d.cx - 400.0 * d.a, d.cy - 400.0 * d.b, d.cx + 400.0 * d.a,
                        d.cy + 400.0 * d.b);
    const auto want = lit_pixels(reference);
    // A blank reference would make the comparisons below meaningless, so the test stops here
    // instead of going on.
    ASSERT_FALSE(want.empty());
    for (const double k : kFar) {
      SCOPED_TRACE("direction " + std::to_string(d.a) + "," + std::to_string(d.b) + ", ends " +
                   std::to_string(k) + " steps out");
      ScreenModel s;
      s.draw_line(d.cx - k * d.a, d.cy - k * d.b, d.cx + k * d.a, d.cy + k * d.b);
      EXPECT_EQ(difference(lit_pixels(s), want), "");
      ScreenModel one_sided;
      // Here only one end is far away, so the two ends differ greatly in size; a method that
      // relies on them being symmetrical about the screen would shift the line.
      one_sided.draw_line(d.cx - k * d.a, d.cy - k * d.b, d.cx + 400.0 * d.a, d.cy + 400.0 * d.b);
      EXPECT_EQ(difference(lit_pixels(one_sided), want), "");
    }
    // Beyond 2^60 pixels the far end is cut down first; with the other end
    // near the screen the line stays where it was.
    for (const double k : {288230376151711744.0, 1e21, 1e100, 1e300}) {
      SCOPED_TRACE("direction " + std::to_string(d.a) + "," + std::to_string(d.b) + ", one end " +
                   std::to_string(k) + " steps out");
      ScreenModel one_sided;
      // At this distance the far end is no longer exact: for k = 1e21 and a = 7 doubles are about
      // a million apart, so the 320 of cx vanishes. An error that small against the length does
      // not turn the line visibly, because the near end, only 400 steps out, holds it in place.
      one_sided.draw_line(d.cx + 400.0 * d.a, d.cy + 400.0 * d.b, d.cx - k * d.a, d.cy - k * d.b);
      EXPECT_EQ(difference(lit_pixels(one_sided), want), "");
    }
  }
}

TEST(DrawLine, LinesWhollyOutsideDrawNothing) {
  const struct {
    double x1, y1, x2, y2;
    const char* why;
  } kCases[] = {
      {-10, -10, -1, -50, "above and left"},
      {0, -1, 639, -1, "along the row above the top"},
      {639.5, 0, 700, 349, "right of the last column once rounded"},
      {0, 349.5, 639, 349.5, "below the last row once rounded"},
      {-100, 50, 50, -100, "passing the corner outside"},
      {-1e300, -1e300, -1e300, 1e300, "far to the left, very long"},
  };
  // The corner case needs more than a test of the line's bounding box, which does overlap the
  // screen: on that line x + y is -50 throughout, so x and y are never both zero or more. The
  // halves at 639.5 and 349.5 round up to 640 and 350, one past the last column and row.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    ScreenModel s;
    s.draw_line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(lit_pixels(s).empty());
  }
}

TEST(DrawLine, NonFiniteEndsDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ScreenModel s;
  s.draw_line(nan, 10, 20, 10);
  s.draw_line(10, 10, 20, inf);
  // Infinite ends are refused although the same row drawn between the largest finite doubles fills
  // the screen. All three calls share one model, so a single pixel from any of them fails the
  // check below.
  s.draw_line(-inf, 100, inf, 100);
  EXPECT_TRUE(lit_pixels(s).empty());
}

TEST(DrawLine, UsesTheForegroundColourOfItsMode) {
  ScreenModel s;
  s.set_colours(4, 0);
  s.draw_line(0, 0, 3, 0);
  s.set_colours(2, 0);
  s.draw_line(0, 1, 3, 1);
  // The window is one pixel wider than the lines, so the closing '.' also shows that they stop at
  // x = 3.
  EXPECT_EQ(picture(s, 0, 0, 4, 1), "4444.\n2222.\n");

  // Mode 2 draws in its one foreground colour whatever is asked.
  s.set_mode(2);
  s.set_colours(4, 0);
  s.draw_line(0, 0, 3, 0);
  EXPECT_EQ(picture(s, 0, 0, 4, 0), "1111.\n");
}

// Display modes ----------------------------------------------------------

TEST(DisplayMode, GeometryOfEachMode) {
  ScreenModel s;
  EXPECT_EQ(s.mode(), 9);
  EXPECT_EQ(s.height(), 350);
  EXPECT_EQ(s.cell_height(), 14);
  EXPECT_EQ(s.foreground(), 7);
  s.draw_line(0, 349, 0, 400);
  EXPECT_EQ(lit_pixels(s), (std::vector<std::pair<int, int>>{{0, 349}}));

  s.set_mode(2);
  EXPECT_EQ(s.mode(), 2);
  EXPECT_EQ(s.height(), 200);
  EXPECT_EQ(s.cell_height(), 8);
  EXPECT_EQ(s.foreground(), 1);
  EXPECT_TRUE(lit_pixels(s).empty()) << "a new mode starts blank";
  // Row 349 was the bottom of the screen in mode 9 but is far below it in mode 2, so only the
  // pixel on row 199 remains.
  s.draw_line(0, 199, 0, 349);
  EXPECT_EQ(lit_pixels(s), (std::vector<std::pair<int, int>>{{0, 199}}));
  // Reading below the last row of the current mode gives 0 rather than an error.
  EXPECT_EQ(s.pixel(0, 200), 0);

  // The last cell covers the last pixels of each mode and no more.
  s.draw_line(631, 192, 639, 200);
  s.set_cursor(25, 80);
  s.print_text("X");
  // Row 25 starts at y = 24 * 8 = 192 and column 80 at x = 79 * 8 = 632. The diagonal's first
  // pixel lies just outside that cell and survives; the ones inside it are wiped by the X, and the
  // one on row 200 was never on the screen. The X itself lights no pixels, since characters are
  // kept in the grid.
  EXPECT_EQ(lit_pixels(s), (std::vector<std::pair<int, int>>{{631, 192}, {0, 199}}))
      << "cell 25,80 of mode 2 covers 632..639 x 192..199";
  s.set_mode(9);
  s.draw_line(631, 335, 639, 343);
  s.set_cursor(25, 80);
  s.print_text("X");
  // The same check with 14-row cells: row 25 starts at y = 24 * 14 = 336, so (631,335) is again
  // the one pixel outside the cell.
  EXPECT_EQ(lit_pixels(s), (std::vector<std::pair<int, int>>{{631, 335}}))
      << "cell 25,80 of mode 9 covers 632..639 x 336..349";
}

TEST(DisplayMode, RefusedValues) {
  ScreenModel s;
  // A colour other than the default 7 lets the check below tell "left alone" from "reset".
  s.set_colours(4, 0);
  expect_illegal([&] { s.set_mode(0); });
  expect_illegal([&] { s.set_mode(1); });
  expect_illegal([&] { s.set_mode(12); });
  expect_illegal([&] { s.set_colours(16, 0); });
  // The foreground 7 is valid and only the background is wrong. Both must be checked before either
  // is stored, or the foreground would no longer be 4 afterwards.
  expect_illegal([&] { s.set_colours(7, -1); });
  EXPECT_EQ(s.mode(), 9) << "a refused call leaves the mode as it was";
  EXPECT_EQ(s.foreground(), 4) << "and the colours";
  s.set_mode(2);
  // Mode 2 draws in a single colour but still refuses numbers outside 0 to 15.
  expect_illegal([&] { s.set_colours(-1, 0); });
  expect_illegal([&] { s.set_colours(0, 16); });
}

// Text grid --------------------------------------------------------------

TEST(TextGrid, ACharacterReplacesThePixelsOfItsCell) {
  for (const int mode : {9, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    ScreenModel s;
    s.set_mode(mode);
    const int h = s.cell_height();
    // Fill cells (row 2..3, column 2..3) with lit pixels, then print into
    // row 2, column 3 only.
    for (int y = h; y < 3 * h; ++y) s.draw_line(8, y, 23, y);
    s.set_cursor(2, 3);
    s.print_text("A");
    for (int y = h; y < 3 * h; ++y) {
      for (int x = 8; x < 24; ++x) {
        // Column 3 covers x from 8 * 2 = 16 to 23 and row 2 covers y from h to 2h - 1. Comparing
        // the two truth values checks both sides at once: dark inside the cell, still lit in its
        // three neighbours.
        const bool in_cell = x >= 16 && y < 2 * h;
        SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(s.pixel(x, y) != 0, !in_cell);
      }
    }
    EXPECT_EQ(s.cell(2, 3).character, 'A');
    EXPECT_TRUE(s.cell(2, 3).has_character);
    EXPECT_FALSE(s.cell(2, 2).has_character);
  }
}

TEST(TextGrid, PrintedCellsTakeTheColoursInForce) {
  ScreenModel s;
  s.set_colours(2, 4);
  s.print_text("G");
  s.set_colours(7, 0);
  s.print_text("W");
  EXPECT_EQ(s.cell(1, 1).foreground, 2);
  EXPECT_EQ(s.cell(1, 1).background, 4);
  EXPECT_EQ(s.cell(1, 2).foreground, 7);
  EXPECT_EQ(s.cell(1, 2).background, 0);
  // The window straddles the border at x = 8: pixels 6 and 7 belong to the first cell with
  // background 4, pixels 8 and 9 to the second with background 0.
  EXPECT_EQ(picture(s, 6, 0, 9, 0), "44..\n") << "the cell's pixels take its background";
}

TEST(TextGrid, ClearScreenBlanksTextAndPixelsAndSendsTheCursorHome) {
  ScreenModel s;
  s.print_line("HELLO");
  s.draw_line(0, 100, 639, 100);
  s.set_cursor(12, 40);
  s.clear_screen();
  EXPECT_TRUE(lit_pixels(s).empty());
  for (int row = 1; row <= ScreenModel::kRows; ++row) EXPECT_EQ(grid_row(s, row), "");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.mode(), 9);
  EXPECT_EQ(s.foreground(), 7) << "clearing keeps the colours";
}

TEST(TextGrid, SetCursorPlacesTheNextCharacter) {
  ScreenModel s;
  s.set_cursor(3, 5);
  s.print_text("ab");
  s.set_cursor(25, 80);
  // Filling the last cell leaves the cursor behind column 80 without scrolling, so "ab" is still
  // on row 3 below. The next set_cursor drops the waiting wrap.
  s.print_text("z");
  s.set_cursor(1, 1);
  s.print_text("q");
  EXPECT_EQ(grid_row(s, 3), "____ab");
  EXPECT_EQ(grid_row(s, 25), std::string(79, '_') + "z");
  EXPECT_EQ(grid_row(s, 1), "q");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 2);

  // Each limit is tried one step outside: rows 0 and 26, columns 0 and 81.
  const std::pair<int, int> kRefused[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (const std::pair<int, int>& position : kRefused) {
    SCOPED_TRACE(std::to_string(position.first) + "," + std::to_string(position.second));
    expect_illegal([&] { s.set_cursor(position.first, position.second); });
  }
  EXPECT_EQ(s.cursor_row(), 1) << "a refused position leaves the cursor";
  EXPECT_EQ(s.cursor_column(), 2);
}

TEST(TextGrid, TabToColumn) {
  const struct {
    int start_column;
    int tab;
    int want_row;  // where the cursor ends, starting on row 5
    int want_column;
    const char* why;
  } kCases[] = {
      {1, 10, 5, 10, "forward from the start"},
      {10, 10, 5, 10, "already there: nothing printed"},
      {11, 10, 6, 10, "past it: a line end first"},
      {80, 1, 6, 1, "past column 1: next row, column 1"},
      {1, 80, 5, 80, "to the last column"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    ScreenModel s;
    s.set_cursor(5, c.start_column);
    s.tab_to_column(c.tab);
    EXPECT_EQ(s.cursor_row(), c.want_row);
    EXPECT_EQ(s.cursor_column(), c.want_column);
  }
  ScreenModel s;
  s.set_cursor(5, 3);
  s.print_text("ab");
  // The text ends with the cursor in column 5, so three blanks fill columns 5 to 7 and "c" lands
  // in column 8.
  s.tab_to_column(8);
  s.print_text("c");
  EXPECT_EQ(grid_row(s, 5), "__ab   c") << "the tab prints blanks";
  // A full row (cursor behind column 80) is past every column.
  s.set_cursor(7, 80);
  s.print_text("x");
  // The cursor column is 81 here, so even 80 counts as passed: the tab ends the line and then
  // moves along row 8 to column 80.
  s.tab_to_column(80);
  EXPECT_EQ(s.cursor_row(), 8);
  EXPECT_EQ(s.cursor_column(), 80);
  expect_illegal([&] { s.tab_to_column(0); });
  expect_illegal([&] { s.tab_to_column(81); });
}

TEST(TextGrid, PrintTextWithAndWithoutALineEnd) {
  ScreenModel s;
  s.print_text("ONE");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 4);
  s.print_line("TWO");
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_column(), 1);
  // From column 1 a line end still moves down, which leaves row 2 empty.
  s.print_line();
  s.print_text("FOUR");
  EXPECT_EQ(grid_row(s, 1), "ONETWO");
  EXPECT_EQ(grid_row(s, 2), "");
  EXPECT_EQ(grid_row(s, 3), "FOUR");
}

TEST(TextGrid, TextPastColumn80GoesOnAtTheNextRow) {
  ScreenModel s;
  s.set_cursor(4, 76);
  // Columns 76 to 80 take five letters; the other three go to row 5 and leave the cursor in column
  // 4.
  s.print_text("abcdefgh");
  EXPECT_EQ(grid_row(s, 4), std::string(75, '_') + "abcde");
  EXPECT_EQ(grid_row(s, 5), "fgh");
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_column(), 4);

  // Exactly 80 characters and a line end: one row, no blank row after it.
  s.clear_screen();
  s.print_text(std::string(80, 'x'));
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 81);
  // The wrap after 80 characters is still waiting, shown by cursor column 81. The line end must
  // take its place rather than add to it, or "y" would appear on row 3.
  s.print_line();
  s.print_text("y");
  EXPECT_EQ(grid_row(s, 1), std::string(80, 'x'));
  EXPECT_EQ(grid_row(s, 2), "y");

  // A text of several rows.
  s.clear_screen();
  // 200 characters fill 80 + 80 + 40 cells on rows 1 to 3, and the line end then moves to row 4.
  s.print_line(std::string(200, 'z'));
  EXPECT_EQ(grid_row(s, 1), std::string(80, 'z'));
  EXPECT_EQ(grid_row(s, 2), std::string(80, 'z'));
  EXPECT_EQ(grid_row(s, 3), std::string(40, 'z'));
  EXPECT_EQ(s.cursor_row(), 4);
}

TEST(TextGrid, ALineEndOnRow25ScrollsTextAndPixelsUp) {
  for (const int mode : {9, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    ScreenModel s;
    s.set_mode(mode);
    const int h = s.cell_height();
    for (int row = 1; row <= 25; ++row) {
      // Placing the cursor for each row avoids a line end on row 25, which would scroll before the
      // test has counted anything.
      s.set_cursor(row, 1);
      s.print_text("row" + std::to_string(row));
    }
    s.draw_line(100, 0, 100, 0);                    // in text row 1: scrolls away
    // Pixels move up by one cell height together with the text: in mode 9 this row goes from 73 to
    // 59, in mode 2 from 43 to 35. The lines are drawn after the text and away from its cells, so
    // printing does not erase them.
    s.draw_line(200, 5 * h + 3, 201, 5 * h + 3);    // in text row 6
    s.draw_line(300, 25 * h - 1, 300, 25 * h - 1);  // last pixel row
    EXPECT_EQ(s.scroll_count(), 0u);
    s.set_cursor(25, 10);
    // A line end on row 25 scrolls at once, unlike a filled last column, which waits for the next
    // character.
    s.print_line();
    EXPECT_EQ(s.scroll_count(), 1u);
    EXPECT_EQ(s.cursor_row(), 25);
    EXPECT_EQ(s.cursor_column(), 1);
    EXPECT_EQ(grid_row(s, 1), "row2");
    EXPECT_EQ(grid_row(s, 24), "row25");
    EXPECT_EQ(grid_row(s, 25), "");
    EXPECT_EQ(lit_pixels(s), (std::vector<std::pair<int, int>>{
                                 {200, 4 * h + 3}, {201, 4 * h + 3}, {300, 24 * h - 1}}));
  }
}

TEST(TextGrid, WrappingOnRow25Scrolls) {
  ScreenModel s;
  s.set_cursor(1, 1);
  s.print_text("top");
  s.set_cursor(25, 79);
  // "ab" fills columns 79 and 80; the "c" then needs a new row, which scrolls once, moves "ab" to
  // row 24 and pushes "top" off the screen.
  s.print_text("abcd");
  EXPECT_EQ(s.scroll_count(), 1u);
  EXPECT_EQ(grid_row(s, 24), std::string(78, '_') + "ab");
  EXPECT_EQ(grid_row(s, 25), "cd");
  EXPECT_EQ(grid_row(s, 1), "");
  // Filling the last column does not scroll until more comes.
  s.set_cursor(25, 80);
  s.print_text("e");
  EXPECT_EQ(s.scroll_count(), 1u);
}

TEST(TextGrid, CellsShowPixelsUnlessTheyHoldAVisibleCharacter) {
  ScreenModel s;
  // The explicit length 5 is needed because the text contains NUL; built from the literal alone,
  // the string would end after "A ".
  s.print_text(std::string("A \x00\xff\x01", 5));
  EXPECT_FALSE(s.cell_shows_pixels(1, 1)) << "a letter";
  EXPECT_TRUE(s.cell_shows_pixels(1, 2)) << "a blank";
  EXPECT_TRUE(s.cell_shows_pixels(1, 3)) << "NUL";
  EXPECT_TRUE(s.cell_shows_pixels(1, 4)) << "255";
  EXPECT_FALSE(s.cell_shows_pixels(1, 5)) << "a control character has a glyph";
  EXPECT_TRUE(s.cell_shows_pixels(1, 6)) << "never printed";
}

}  // namespace
}  // namespace mars
