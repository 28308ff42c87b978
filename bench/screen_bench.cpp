// Speed of the screen: lines drawn into the screen model, and whole 80x25
// frames turned into terminal cells and painted, as the terminal front end
// paints them, into a file in memory.

#include <sys/mman.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/screen_frame.hpp"
#include "console/screen_model.hpp"
#include "console/terminal/terminal_screen.hpp"

namespace {

struct Line {
  double x1, y1, x2, y2;
};

// Short chords of ellipses around a disc, as the drawing of the planet's
// grid makes them: 10,000 of them, a few pixels to some tens long.
std::vector<Line> disc_chords() {
  std::vector<Line> lines;
  lines.reserve(10000);
  constexpr double kPi = 3.14159265358979;
  for (int curve = 0; curve < 100; ++curve) {
    const double rx = 40.0 + 1.5 * curve;
    const double ry = 30.0 + 1.1 * curve;
    for (int k = 0; k < 100; ++k) {
      const double a = 2 * kPi * k / 100;
      const double b = 2 * kPi * (k + 1) / 100;
      lines.push_back({320 + rx * std::cos(a), 175 + ry * std::sin(a), 320 + rx * std::cos(b),
                       175 + ry * std::sin(b)});
    }
  }
  return lines;
}

// 10,000 lines between random points of a box twice the screen's size:
// most cross the screen, many start or end off it.
std::vector<Line> crossing_lines() {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> x(-320.0, 960.0);
  std::uniform_real_distribution<double> y(-175.0, 525.0);
  std::vector<Line> lines;
  lines.reserve(10000);
  for (int i = 0; i < 10000; ++i) lines.push_back({x(random), y(random), x(random), y(random)});
  return lines;
}

void draw_all(benchmark::State& state, const std::vector<Line>& lines) {
  mars::ScreenModel screen;
  for (auto _ : state) {
    for (const Line& l : lines) screen.draw_line(l.x1, l.y1, l.x2, l.y2);
    benchmark::DoNotOptimize(screen.pixel(320, 175));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void BM_TenThousandDiscChords(benchmark::State& state) { draw_all(state, disc_chords()); }
BENCHMARK(BM_TenThousandDiscChords)->Unit(benchmark::kMicrosecond);

void BM_TenThousandCrossingLines(benchmark::State& state) { draw_all(state, crossing_lines()); }
BENCHMARK(BM_TenThousandCrossingLines)->Unit(benchmark::kMicrosecond);

// A screen with no empty cell: rows 1..12 of text in three colours, rows
// 13..25 braille from a close grid of lines in red and green.
mars::ScreenModel full_screen() {
  mars::ScreenModel s;
  s.set_colours(4, 0);
  for (int x = 0; x < mars::ScreenModel::kWidth; x += 3) s.draw_line(x, 0, x + 40, 349);
  s.set_colours(2, 0);
  for (int y = 0; y < 350; y += 3) s.draw_line(0, y, 639, y + 5);
  const int colours[] = {7, 4, 2};
  for (int row = 1; row <= 12; ++row) {
    s.set_cursor(row, 1);
    s.set_colours(colours[row % 3], 0);
    std::string text;
    for (int column = 0; column < mars::ScreenModel::kColumns; ++column) {
      text.push_back(
          static_cast<char>(33 + (row * 7 + column) % 200));  // printable ASCII and bytes above 127
    }
    s.print_text(text);
  }
  return s;
}

void BM_RenderFrame(benchmark::State& state) {
  const mars::ScreenModel screen = full_screen();
  for (auto _ : state) {
    mars::Frame frame = mars::render_frame(screen, mars::GlyphSet::unicode);
    benchmark::DoNotOptimize(frame.cells.data());
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// What the script front end prints for a screen.
void BM_ScreenText(benchmark::State& state) {
  const mars::ScreenModel screen = full_screen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = mars::screen_text(screen);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenText)->Unit(benchmark::kMicrosecond);

// One whole terminal frame: the cells rendered from the screen model and
// every one of them painted by curses, colours and UTF-8 included, into a
// file in memory.
void terminal_frame(benchmark::State& state, mars::GlyphSet glyphs, const char* locale) {
  if (std::setlocale(LC_CTYPE, locale) == nullptr) throw std::runtime_error("no locale");
  const int fd = memfd_create("frame", 0);
  std::FILE* out = fdopen(fd, "w");
  std::FILE* in = std::fopen("/dev/null", "r");
  if (out == nullptr || in == nullptr) throw std::runtime_error("no memory file");
  const mars::ScreenModel screen = full_screen();
  std::size_t bytes = 0;
  {
    mars::TerminalScreen terminal("xterm-256color", out, in, glyphs, 0);
    for (auto _ : state) {
      terminal.repaint_all();
      terminal.paint(mars::render_frame(screen, glyphs), true, 25, 1);
      std::fflush(out);
      bytes = static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR));
      lseek(fd, 0, SEEK_SET);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::fclose(out);
  std::fclose(in);
  std::setlocale(LC_CTYPE, "C");
}

void BM_TerminalFrameUnicode(benchmark::State& state) {
  terminal_frame(state, mars::GlyphSet::unicode, "C.UTF-8");
}
BENCHMARK(BM_TerminalFrameUnicode)->Unit(benchmark::kMicrosecond);

void BM_TerminalFrameAscii(benchmark::State& state) {
  terminal_frame(state, mars::GlyphSet::ascii, "C");
}
BENCHMARK(BM_TerminalFrameAscii)->Unit(benchmark::kMicrosecond);

}  // namespace
