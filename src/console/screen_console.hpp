#pragma once
// Every console operation over one ScreenModel, written once for all front
// ends. A front end supplies only how a line is read (with its echo and
// editing while it is typed), whether mode 9 can be shown, and what happens
// when the screen is cleared or the program ends.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/console.hpp"
#include "console/screen_model.hpp"

namespace mars {

class ScreenConsole : public Console {
 public:
  void set_display_mode(int mode) override;
  void set_colours(int foreground, int background) override;
  void draw_line(double x1, double y1, double x2, double y2) override;
  void clear_screen() override;
  void set_cursor(int row, int column) override;
  void tab_to_column(int column) override;
  void print_text(std::string_view text) override;
  void print_line(std::string_view text = {}) override;
  // Prints `prompt` and "? ", reads a line, echoes it into the screen and
  // ends the row; a line the rules refuse gets "Redo from start" on a row of
  // its own and the question again.
  std::string input_text(std::string_view prompt) override;
  std::vector<double> input_numbers(std::string_view prompt, std::size_t count) override;
  [[noreturn]] void end_program() override;

  const ScreenModel& screen() const { return model_; }

 protected:
  ScreenConsole() = default;

  // Throws DisplayModeUnavailable when mode 9 cannot be shown; may throw
  // ProgramError for a screen that cannot be used at all.
  virtual void check_display_mode(int mode) = 0;
  // One raw line typed at the cursor of the screen model (at most
  // kMaxLineLength bytes of code page 437), or nothing when no more input
  // can come. The front end shows the typing itself; the caller echoes the
  // returned line into the model afterwards.
  virtual std::optional<std::string> read_line() = 0;
  // Called with the screen as it stands, just before clear_screen blanks it.
  virtual void before_clear() {}

  ScreenModel& model() { return model_; }

 private:
  // Asks until `accept` gives an answer; `accept` returns nothing to ask again.
  template <typename Parse>
  auto ask(std::string_view prompt, Parse accept) ->
      typename std::invoke_result_t<Parse, std::string_view>::value_type;

  ScreenModel model_;
};

}  // namespace mars
