// A small program over the real front ends, for their end-to-end tests: it
// sets a display mode (falling back to mode 2), prints, draws a box and a
// line crossing the whole screen, asks for a text and two numbers, prints the
// answers and, on "Y", clears the screen once more. The name "ILLEGAL" asks
// for a cursor position off the screen, a failure nothing handles; the name
// "BUSY" makes it compute for ever without looking at the keyboard.

#include <cstdio>
#include <string>

#include "base/program_error.hpp"
#include "console/front_end.hpp"

namespace {

void run_demo(mars::Console& c) {
  bool ega = true;
  try {
    c.set_display_mode(mars::kModeEga);
  } catch (const mars::DisplayModeUnavailable&) {
    c.set_display_mode(mars::kModeCga);
    ega = false;
  }
  c.print_line(ega ? "CONSOLE DEMO, MODE 9" : "CONSOLE DEMO, MODE 2");
  // Control bytes and bytes above 127 are glyphs, never terminal commands.
  c.print_line("Glyphs: \x01\x1b[31m\xdb\xb0");
  if (ega) c.set_colours(4, 0);
  c.draw_line(320, 28, 479, 28);
  c.draw_line(479, 28, 479, 83);
  c.draw_line(479, 83, 320, 83);
  c.draw_line(320, 83, 320, 28);
  if (ega) c.set_colours(2, 0);
  c.draw_line(-50, 100, 700, 100);
  if (ega) c.set_colours(7, 0);
  c.set_cursor(20, 1);
  const std::string name = c.input_text("NAME");
  if (name == "ILLEGAL") c.set_cursor(0, 0);
  if (name == "BUSY") {
    volatile unsigned long turns = 0;
    for (;;) {
      turns = turns + 1;
    }
  }
  const std::vector<double> numbers = c.input_numbers("TWO NUMBERS", 2);
  c.print_line("NAME=[" + name + "]");
  char sum[64];
  std::snprintf(sum, sizeof sum, "SUM=%.6g", numbers[0] + numbers[1]);
  c.print_line(sum);
  if (c.input_text("CLEAR (Y/N)") == "Y") {
    c.clear_screen();
    c.print_line("CLEARED");
    c.input_text("END");
  }
  c.end_program();
}

}  // namespace

int main() { return mars::run_on_console("console-demo", run_demo); }
