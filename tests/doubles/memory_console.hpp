#pragma once
// The in-memory front end, for tests and benchmarks: answers come from a list
// given in advance, and everything the program shows stays inspectable in the
// screen model, with a log of the lines drawn and the colours set.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/screen_console.hpp"
#include "console/screen_model.hpp"

namespace mars {

class MemoryConsole : public ScreenConsole {
 public:
  struct DrawnLine {
    double x1, y1, x2, y2;  // as passed to draw_line, before rounding
    int colour;             // foreground colour in force
  };

  // `answers` are the lines "typed", one per question (and one more for each
  // "Redo from start"). With `ega_available` false, mode 9 cannot be set.
  explicit MemoryConsole(std::vector<std::string> answers = {}, bool ega_available = true);

  void set_display_mode(int mode) override;
  void set_colours(int foreground, int background) override;
  void draw_line(double x1, double y1, double x2, double y2) override;

  // Answers appended after construction (for a test that reacts to the screen).
  void add_answer(std::string answer);
  std::size_t answers_left() const;

  // Row 1..25 of the text grid, trailing blanks removed; cells without a
  // character read as blanks.
  std::string row_text(int row) const;
  // Every screen as the script front end prints it (25 rows, trailing blanks
  // removed, pixels as braille), one entry per clear_screen and a last one for
  // the screen as it stands now.
  std::vector<std::string> screens() const;
  const std::vector<DrawnLine>& lines() const;
  // Every set_colours call, foreground and background, in order.
  const std::vector<std::pair<int, int>>& colour_calls() const;
  // The display modes set, in order (a failed mode 9 is not listed).
  const std::vector<int>& modes_set() const;
  void clear_logs();  // forgets lines, colour calls, modes and saved screens

 protected:
  void check_display_mode(int mode) override;
  std::optional<std::string> read_line() override;
  void before_clear() override;

 private:
  std::deque<std::string> answers_;
  bool ega_available_;
  std::vector<DrawnLine> lines_;
  std::vector<std::pair<int, int>> colour_calls_;
  std::vector<int> modes_set_;
  std::vector<std::string> saved_screens_;
};

}  // namespace mars
