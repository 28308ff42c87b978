#include "console/screen_frame.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/code_page_437.hpp"

namespace mars {
namespace {

// Bit of each braille dot in U+2800 + bits, by dot column (0 left, 1 right)
// and band (0 top .. 3 bottom):
//   1 4      0x01 0x08
//   2 5      0x02 0x10
//   3 6      0x04 0x20
//   7 8      0x40 0x80
constexpr std::uint8_t kDotBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// Writes the cell at `out`, in place: the frame is large and filled cell by
// cell, so no cell is returned by value.
void pixel_cell(const ScreenModel& screen, int row, int column, GlyphSet glyphs, FrameCell& out) {
  const ScreenModel::Cell& text = screen.cell(row, column);
  out.background = text.has_character ? text.background : 0;
  out.glyph = U' ';
  out.foreground = text.has_character ? text.foreground : 0;
  if (!screen.cell_may_be_lit(row, column)) return;
  const int h = screen.cell_height();
  const int x0 = 8 * (column - 1);
  const int y0 = h * (row - 1);
  std::array<int, 16> count{};
  unsigned bits = 0;
  for (int band = 0; band < 4; ++band) {
    const int first = y0 + band * h / 4;
    const int end = y0 + (band + 1) * h / 4;
    for (int y = first; y < end; ++y) {
      const std::uint8_t* eight = screen.pixel_row(y) + x0;
      // Most cells are dark: eight unlit pixels are skipped in one test.
      std::uint64_t any;
      std::memcpy(&any, eight, sizeof any);
      if (any == 0) continue;
      for (int dx = 0; dx < 8; ++dx) {
        const int colour = eight[dx];
        if (colour == 0) continue;
        ++count[static_cast<std::size_t>(colour)];
        bits |= kDotBit[dx / 4][band];
      }
    }
  }
  if (bits == 0) return;
  int best = 1;
  for (int c = 1; c < 16; ++c) {
    if (count[static_cast<std::size_t>(c)] >= count[static_cast<std::size_t>(best)]) best = c;
  }
  out.foreground = static_cast<std::uint8_t>(best);
  if (glyphs == GlyphSet::unicode) {
    out.glyph = static_cast<char32_t>(0x2800 + bits);
  } else {
    out.glyph = std::popcount(bits) >= 4 ? U'#' : U'.';
  }
}

}  // namespace

Frame render_frame(const ScreenModel& screen, GlyphSet glyphs) {
  Frame frame;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      FrameCell& out =
          frame.cells[static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + (column - 1))];
      if (screen.cell_shows_pixels(row, column)) {
        pixel_cell(screen, row, column, glyphs, out);
        continue;
      }
      const ScreenModel::Cell& text = screen.cell(row, column);
      out.glyph = glyphs == GlyphSet::unicode
                      ? cp437_to_unicode(text.character)
                      : static_cast<char32_t>(cp437_to_ascii(text.character));
      out.foreground = text.foreground;
      out.background = text.background;
    }
  }
  return frame;
}

int first_shown_row(int terminal_rows, int last_needed) {
  const int shown = std::min(terminal_rows, ScreenModel::kRows);
  return std::clamp(last_needed - shown + 1, 1, ScreenModel::kRows - shown + 1);
}

std::string frame_text(const Frame& frame) {
  std::string out;
  // Room for a screen of three-byte glyphs (braille) and the row ends.
  out.reserve(ScreenModel::kRows * (3 * ScreenModel::kColumns + 1));
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    int last = ScreenModel::kColumns;
    while (last >= 1 && frame.at(row, last).glyph == U' ') --last;
    for (int column = 1; column <= last; ++column) append_utf8(out, frame.at(row, column).glyph);
    out.push_back('\n');
  }
  return out;
}

namespace {

// The braille dots of a pixel cell, without its colour: all that the text of
// a screen shows, so the script front end need not count colours.
unsigned dot_bits(const ScreenModel& screen, int row, int column) {
  if (!screen.cell_may_be_lit(row, column)) return 0;
  const int h = screen.cell_height();
  const int x0 = 8 * (column - 1);
  const int y0 = h * (row - 1);
  unsigned bits = 0;
  for (int band = 0; band < 4; ++band) {
    const int first = y0 + band * h / 4;
    const int end = y0 + (band + 1) * h / 4;
    for (int y = first; y < end; ++y) {
      const std::uint8_t* eight = screen.pixel_row(y) + x0;
      std::uint32_t left, right;
      std::memcpy(&left, eight, sizeof left);
      std::memcpy(&right, eight + 4, sizeof right);
      if (left != 0) bits |= kDotBit[0][band];
      if (right != 0) bits |= kDotBit[1][band];
    }
  }
  return bits;
}

}  // namespace

std::string screen_text(const ScreenModel& screen) {
  // The same text as frame_text of the Unicode frame, built straight from
  // the screen.
  std::string out;
  out.reserve(ScreenModel::kRows * (3 * ScreenModel::kColumns + 1));
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    std::size_t keep = out.size();  // the row up to its last non-blank glyph
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      char32_t glyph = U' ';
      if (screen.cell_shows_pixels(row, column)) {
        const unsigned bits = dot_bits(screen, row, column);
        if (bits != 0) glyph = static_cast<char32_t>(0x2800 + bits);
      } else {
        glyph = cp437_to_unicode(screen.cell(row, column).character);
      }
      if (glyph == U' ') {
        out.push_back(' ');
        continue;
      }
      append_utf8(out, glyph);
      keep = out.size();
    }
    out.resize(keep);
    out.push_back('\n');
  }
  return out;
}

}  // namespace mars
