// The terminal front end: the screen model shown full screen through
// ncursesw, the 80x25 grid at the top left of the terminal, cell for cell.
//
// Restoring the terminal is owned by the console object: each change made to
// the process or the terminal pushes its undo step, and the destructor runs
// them in reverse, whether the program ends normally, by an error or by a
// signal. A signal that ends the program (console/exit_signals.hpp) while a
// key is awaited is only recorded, and the key loop ends the program by
// unwinding; at any other moment (reading the settings file, computing,
// painting) the handler itself gives the terminal back and ends the program.
//
// A terminal that shrinks below 80x25 while a question waits shows a message
// naming the size needed and waits for it to grow again; keys typed in the
// meantime are dropped. A terminal that hangs up ends the program as SIGHUP
// does, whether or not the signal comes.

#include <langinfo.h>
#include <ncurses.h>
#include <termios.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/program_error.hpp"
#include "console/exit_signals.hpp"
#include "console/line_editor.hpp"
#include "console/screen_console.hpp"
#include "console/screen_frame.hpp"
#include "console/terminal/terminal_console.hpp"
#include "console/terminal/terminal_keys.hpp"
#include "console/terminal/terminal_restore.hpp"
#include "console/terminal/terminal_screen.hpp"

namespace mars {
namespace {

// Bounds the key wait, so that a recorded signal is acted on soon.
constexpr int kKeyTimeoutMs = 200;

std::string too_small_message(int width, int height) {
  return "Terminal too small: 80x25 needed, " + std::to_string(width) + "x" +
         std::to_string(height) + " found";
}

class TerminalConsole : public ScreenConsole {
 public:
  TerminalConsole() { open(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override { restore(); }

 protected:
  void check_display_mode(int mode) override {
    if (!open_error_.empty()) throw ProgramError(open_error_);
    // Too small a terminal at the start is an error; later (the program
    // starting over after its settings) the next question waits for the
    // terminal to grow, as every question does.
    if (!started_ && too_small()) {
      const auto [width, height] = terminal_->size();
      throw ProgramError(too_small_message(width, height));
    }
    started_ = true;
    if (mode == kModeEga && !terminal_->has_colours()) {
      throw DisplayModeUnavailable("Illegal function call");
    }
  }

  std::optional<std::string> read_line() override {
    if (!open_error_.empty()) throw ProgramError(open_error_);
    const DeferredExitSignals deferred;  // the key loop acts on them
    LineEditor editor;
    act_on_signal();
    show(editor);
    while (true) {
      const TerminalKey key = terminal_->read_key();
      act_on_signal();
      if (key.kind == TerminalKey::Kind::none) continue;  // timed out: look at the signals again
      if (key.kind == TerminalKey::Kind::ended) throw ProgramEnd{128 + SIGHUP};
      if (too_small() && !(key.kind == TerminalKey::Kind::function && key.code == KEY_RESIZE)) {
        // Keys typed while the screen cannot be seen are dropped, not
        // answered blind.
        if (key.kind == TerminalKey::Kind::character && key.code == 3)
          throw ProgramEnd{128 + SIGINT};
        continue;
      }
      if (key.kind == TerminalKey::Kind::function) {
        switch (key.code) {
          case KEY_RESIZE:
            terminal_->repaint_all();
            break;
          case KEY_BACKSPACE:
            editor.apply(EditKey::backspace);
            break;
          case KEY_DC:
            editor.apply(EditKey::delete_forward);
            break;
          case KEY_LEFT:
            editor.apply(EditKey::left);
            break;
          case KEY_RIGHT:
            editor.apply(EditKey::right);
            break;
          case KEY_HOME:
            editor.apply(EditKey::home);
            break;
          case KEY_END:
            editor.apply(EditKey::end);
            break;
          case KEY_ENTER:
            return editor.text;
          default:
            break;
        }
      } else if (key.code == '\r' || key.code == '\n') {
        return editor.text;
      } else if (key.code == 3) {  // Ctrl-C
        throw ProgramEnd{128 + SIGINT};
      } else if (key.code == 127 || key.code == 8) {
        editor.apply(EditKey::backspace);
      } else if (key.code == 21) {  // Ctrl-U
        editor.apply(EditKey::kill_line);
      } else if (key.code == 1) {  // Ctrl-A
        editor.apply(EditKey::home);
      } else if (key.code == 5) {  // Ctrl-E
        editor.apply(EditKey::end);
      } else if (key.code == 26) {  // Ctrl-Z: curses leaves the screen, stops, and comes back
        std::raise(SIGTSTP);
        terminal_->repaint_all();
      } else if (const auto byte =
                     typed_byte(static_cast<char32_t>(key.code), terminal_->glyphs())) {
        editor.insert(*byte);
      }
      show(editor);
    }
  }

 private:
  void open() {
    install_signal_handlers();
    // Only the character type comes from the user's locale: number formats
    // elsewhere in the program stay those of the C locale.
    if (const char* old_ctype = std::setlocale(LC_CTYPE, nullptr)) {
      const std::string saved = old_ctype;
      if (std::setlocale(LC_CTYPE, "") != nullptr) {
        undo_.push_back([saved] { std::setlocale(LC_CTYPE, saved.c_str()); });
      }
    }
    // The terminal's modes before curses changes them.
    termios modes{};
    have_modes_ = ::tcgetattr(fileno(stdout), &modes) == 0;
    const std::string codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset == "UTF-8" || codeset == "utf8";
    try {
      terminal_ = std::make_unique<TerminalScreen>(
          nullptr, stdout, stdin, utf8 ? GlyphSet::unicode : GlyphSet::ascii, kKeyTimeoutMs);
    } catch (const ProgramError& e) {
      open_error_ = e.what();
      return;
    }
    undo_.push_back([this] {
      terminal_.reset();
      std::fflush(stdout);
    });
    arm_restore_on_signal(fileno(stdout), modes);
  }

  // Signals ---------------------------------------------------------------

  // First of all, so that curses, which installs its own handlers where it
  // finds none, leaves ours; undone last.
  void install_signal_handlers() {
    auto handlers = std::make_shared<ExitSignalHandlers>();
    undo_.push_back([handlers]() mutable { handlers.reset(); });
  }

  // A signal that cannot wait for the key loop gives the terminal `fd` its
  // `modes` of before curses back, with the main screen, itself.
  void arm_restore_on_signal(int fd, const termios& modes) {
    if (!have_modes_) return;
    restore_terminal_on_signal(fd, modes, terminal_leaving_sequence());
    undo_.push_back([] { forget_terminal_on_signal(); });
  }

  void act_on_signal() {
    if (const int s = take_exit_signal(); s != 0) throw ProgramEnd{128 + s};
  }

  void restore() {
    while (!undo_.empty()) {
      undo_.back()();
      undo_.pop_back();
    }
  }

  bool too_small() const {
    const auto [width, height] = terminal_->size();
    return width < ScreenModel::kColumns || height < ScreenModel::kRows;
  }

  // Draws the screen model with the line being typed printed at its cursor.
  void show(const LineEditor& editor) {
    if (too_small()) {
      const auto [width, height] = terminal_->size();
      terminal_->paint_message(too_small_message(width, height));
      return;
    }
    ScreenModel shown = screen();
    shown.print_text(std::string_view(editor.text).substr(0, editor.cursor));
    if (shown.cursor_column() > ScreenModel::kColumns) shown.end_line();
    const int cursor_row = shown.cursor_row();
    const int cursor_column = shown.cursor_column();
    const std::uint64_t scrolls = shown.scroll_count();
    shown.print_text(std::string_view(editor.text).substr(editor.cursor));
    const int row_shift = static_cast<int>(shown.scroll_count() - scrolls);

    const bool colour = terminal_->has_colours() && shown.mode() == kModeEga;
    terminal_->paint(render_frame(shown, terminal_->glyphs()), colour,
                     std::max(cursor_row - row_shift, 1), cursor_column);
  }

  std::vector<std::function<void()>> undo_;   // restore steps, run last first
  std::unique_ptr<TerminalScreen> terminal_;  // curses on standard output, null once ended
  std::string open_error_;                    // why the terminal cannot be used, if so
  bool started_ = false;                      // a display mode has been set once
  bool have_modes_ = false;                   // the terminal's modes before curses are known
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() { return std::make_unique<TerminalConsole>(); }

}  // namespace mars
