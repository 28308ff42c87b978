/*
 * Passes drawing and printing on to one ScreenModel and runs the question loop shared by text and
 * number input. The loop prints the prompt, takes a line from the front end's read_line, echoes it
 * into the model and hands it to a parser, until the parser accepts.
 */
#include "console/screen_console.hpp"

#include "base/program_error.hpp"
#include "console/line_editor.hpp"
#include "console/line_input.hpp"

namespace mars {

void ScreenConsole::set_display_mode(int mode) {
  if (mode != kModeEga && mode != kModeCga) throw ProgramError("Illegal function call");
  // Runs before the model changes, so a mode the front end refuses by throwing leaves the screen
  // as it was.
  check_display_mode(mode);
  model_.set_mode(mode);
}

void ScreenConsole::set_colours(int foreground, int background) {
  model_.set_colours(foreground, background);
}

void ScreenConsole::draw_line(double x1, double y1, double x2, double y2) {
  model_.draw_line(x1, y1, x2, y2);
}

void ScreenConsole::clear_screen() {
  before_clear();
  model_.clear_screen();
}

void ScreenConsole::set_cursor(int row, int column) { model_.set_cursor(row, column); }

void ScreenConsole::tab_to_column(int column) { model_.tab_to_column(column); }

void ScreenConsole::print_text(std::string_view text) { model_.print_text(text); }

void ScreenConsole::print_line(std::string_view text) { model_.print_line(text); }

template <typename Parse>
auto ScreenConsole::ask(std::string_view prompt, Parse accept) ->
    typename std::invoke_result_t<Parse, std::string_view>::value_type {
  while (true) {
    model_.print_text(prompt);
    model_.print_text("? ");
    std::optional<std::string> line = read_line();
    if (!line) throw ProgramError("Input past end");
    // Cut before both the echo and the parsing, so the screen shows the same text that is judged.
    if (line->size() > kMaxLineLength) line->resize(kMaxLineLength);
    print_typed(model_, *line);
    model_.end_line();
    auto answer = accept(*line);
    if (answer) return std::move(*answer);
    model_.print_line("Redo from start");
  }
}

std::string ScreenConsole::input_text(std::string_view prompt) {
  return ask(prompt, [](std::string_view line) { return parse_text_answer(line); });
}

std::vector<double> ScreenConsole::input_numbers(std::string_view prompt, std::size_t count) {
  // A line always splits into at least one field, so a count of 0 could never be met and the
  // question would repeat for every line.
  if (count == 0) throw ProgramError("Illegal function call");
  return ask(prompt, [count](std::string_view line) { return parse_number_answer(line, count); });
}

void ScreenConsole::end_program() { throw ProgramEnd{0}; }

}  // namespace mars
