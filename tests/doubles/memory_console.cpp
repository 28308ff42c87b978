/*
 * Adds scripted input and a record of output to ScreenConsole. The mode, colour and line calls are
 * forwarded to the base class and logged, and read_line hands out the prepared answers in order.
 * Just before a clear, before_clear keeps the text of the old screen, which screens() later joins
 * with the current one. Clearing the logs leaves the answers and the screen itself untouched.
 */
#include "doubles/memory_console.hpp"

#include <utility>

#include "base/program_error.hpp"
#include "console/screen_frame.hpp"

namespace mars {

MemoryConsole::MemoryConsole(std::vector<std::string> answers, bool ega_available)
    : answers_(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end())),
      ega_available_(ega_available) {}

void MemoryConsole::set_display_mode(int mode) {
  // The base class goes first, so a mode it refuses by throwing is never logged.
  ScreenConsole::set_display_mode(mode);
  modes_set_.push_back(mode);
}

void MemoryConsole::set_colours(int foreground, int background) {
  ScreenConsole::set_colours(foreground, background);
  colour_calls_.emplace_back(foreground, background);
}

void MemoryConsole::draw_line(double x1, double y1, double x2, double y2) {
  // The colour is read from the model at the time of the call, so later colour changes do not
  // alter the entry.
  lines_.push_back(DrawnLine{x1, y1, x2, y2, ScreenConsole::screen().foreground()});
  ScreenConsole::draw_line(x1, y1, x2, y2);
}

void MemoryConsole::add_answer(std::string answer) { answers_.push_back(std::move(answer)); }
std::size_t MemoryConsole::answers_left() const { return answers_.size(); }

std::string MemoryConsole::row_text(int row) const {
  if (row < 1 || row > ScreenModel::kRows) throw ProgramError("Illegal function call");
  const ScreenModel& s = screen();
  std::string text;
  for (int column = 1; column <= ScreenModel::kColumns; ++column) {
    const ScreenModel::Cell& c = s.cell(row, column);
    text.push_back(c.has_character ? static_cast<char>(c.character) : ' ');
  }
  // For "AB" followed by blanks the last other character is at index 1, so two characters stay. A
  // row of blanks gives npos and becomes empty.
  const std::size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::vector<std::string> MemoryConsole::screens() const {
  std::vector<std::string> all = saved_screens_;
  all.push_back(screen_text(screen()));
  return all;
}

const std::vector<MemoryConsole::DrawnLine>& MemoryConsole::lines() const { return lines_; }
const std::vector<std::pair<int, int>>& MemoryConsole::colour_calls() const {
  return colour_calls_;
}
const std::vector<int>& MemoryConsole::modes_set() const { return modes_set_; }

void MemoryConsole::clear_logs() {
  lines_.clear();
  colour_calls_.clear();
  modes_set_.clear();
  saved_screens_.clear();
}

void MemoryConsole::check_display_mode(int mode) {
  if (mode == kModeEga && !ega_available_) throw DisplayModeUnavailable("Illegal function call");
}

std::optional<std::string> MemoryConsole::read_line() {
  // An empty list means end of input, which differs from an empty answer: that is a line with
  // nothing typed.
  if (answers_.empty()) return std::nullopt;
  std::string line = std::move(answers_.front());
  answers_.pop_front();
  return line;
}

void MemoryConsole::before_clear() { saved_screens_.push_back(screen_text(screen())); }

}  // namespace mars
