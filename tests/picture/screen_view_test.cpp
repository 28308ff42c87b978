// The screen view read back from the PNG the program writes, against the
// screen model of the same pass run by the interactive program's own steps
// (run_pass with its date answers typed): every pixel outside the text is the
// model's colour in the EGA or CGA palette, and every cell holding a
// character is that character's glyph in the VGA font.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/code_page_437.hpp"
#include "doubles/fixed_clock.hpp"
#include "doubles/memory_console.hpp"
#include "driver/program.hpp"
#include "picture/png_image.hpp"
#include "picture/psf_font.hpp"
#include "support/run_process.hpp"
#include "support/scratch_folder.hpp"

namespace mars {
namespace {

using test::PngImage;

// The 16 colours of the EGA screen as its monitor shows them.
constexpr std::uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct ScreenCase {
  bool cga;
  int height;
  const char* font;
};

// The screen of the 1990-11-27 0h UT pass (ET - UT 57 s, time zone 0, 15
// degree grid) as the program leaves it at the another-date question.
ScreenModel program_screen(bool cga) {
  MemoryConsole console({"n", "1990,11,27", "n", "0,0,0", ""}, !cga);
  FixedClock clock("12-24-2026", "17:00:00");
  ProgramState state;
  state.display_mode = select_display_mode(console, state.display_mode);
  state.settings.et_minus_ut_text = "57";
  state.settings.latitude_step_degrees = state.settings.longitude_step_degrees = 15;
  state.settings.flattening = cga ? .41 : .73;
  run_pass(state, console, clock);
  ask_another_date(console);
  return console.screen();
}

TEST(ScreenView, PixelsAreTheScreenModelsAndTextIsTheFontsGlyphs) {
  for (const ScreenCase& c :
       {ScreenCase{false, 350, "Uni2-VGA14.psf.gz"}, ScreenCase{true, 200, "Uni2-VGA8.psf.gz"}}) {
    SCOPED_TRACE(c.cga ? "CGA" : "EGA");
    test::ScratchFolder folder("mars-picture");
    const std::string out = (folder.path() / "screen.png").string();
    std::vector<std::string> argv{MARS_PICTURE, "--view", "screen", "--at", "1990-11-27",
                                  "--delta-t",  "57",     "-o",     out};
    if (c.cga) argv.push_back("--cga");
    const test::ProcessResult r = test::run_process(argv, "");
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const PngImage image = test::read_png(out);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, c.height);

    const ScreenModel screen = program_screen(c.cga);
    const PsfFont font = PsfFont::load(std::string("/usr/share/consolefonts/") + c.font);
    const int cell_height = screen.cell_height();
    const auto colour = [&](int n) { return c.cga ? (n ? 0xFFFFFFu : 0u) : kEga[n]; };
    int drawn = 0, inked = 0, text_cells = 0;
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        const ScreenModel::Cell& cell = screen.cell(row, column);
        const int glyph =
            cell.has_character ? font.glyph_index(cp437_to_unicode(cell.character)) : -1;
        if (cell.has_character && cell.character != ' ') {
          ++text_cells;
          ASSERT_GE(glyph, 0) << "no glyph for " << int(cell.character);
        }
        for (int dy = 0; dy < cell_height; ++dy) {
          for (int dx = 0; dx < 8; ++dx) {
            const int x = (column - 1) * 8 + dx, y = (row - 1) * cell_height + dy;
            const std::uint32_t got = image.pixels[static_cast<std::size_t>(y) * 640 + x];
            if (glyph >= 0) {
              // No line of this pass crosses a text cell.
              ASSERT_EQ(screen.pixel(x, y), cell.background) << row << "," << column;
              const bool ink = font.ink(glyph, dx, dy);
              inked += ink;
              EXPECT_EQ(got, colour(ink ? cell.foreground : cell.background))
                  << "row " << row << " column " << column << " pixel " << dx << "," << dy;
            } else {
              drawn += screen.pixel(x, y) != 0;
              EXPECT_EQ(got, colour(screen.pixel(x, y))) << "pixel " << x << "," << y;
            }
          }
        }
      }
    }
    // The disc was drawn and the report printed.
    EXPECT_GT(drawn, 1000);
    EXPECT_GT(text_cells, 300);
    EXPECT_GT(inked, 10 * text_cells);
  }
}

}  // namespace
}  // namespace mars
