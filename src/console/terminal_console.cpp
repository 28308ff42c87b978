// The terminal front end: the screen model shown full screen through
// ncursesw, the 80x25 grid at the top left of the terminal, cell for cell.
//
// Restoring the terminal is owned by the console object: each change made to
// the process or the terminal pushes its undo step, and the destructor runs
// them in reverse, whether the program ends normally, by an error or by a
// signal. Signal handlers only record the signal; the key loop acts on it.
//
// A terminal that shrinks below 80x25 while a question waits shows a message
// naming the size needed and waits for it to grow again.

#include <langinfo.h>
#include <ncurses.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/code_page_437.hpp"
#include "console/front_end.hpp"
#include "console/line_editor.hpp"
#include "console/program_error.hpp"
#include "console/screen_console.hpp"
#include "console/screen_frame.hpp"

namespace mars {
namespace {

// The last of SIGINT, SIGTERM and SIGHUP received, 0 for none. Written only
// by the handler, read and reset by the key loop.
volatile std::sig_atomic_t g_signal_received = 0;

extern "C" void record_signal(int signal_number) { g_signal_received = signal_number; }

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};

// EGA colour number (0..7, the low intensity half) to the terminal's colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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
    int height = 0;
    int width = 0;
    getmaxyx(stdscr, height, width);
    if (width < ScreenModel::kColumns || height < ScreenModel::kRows) {
      throw ProgramError(too_small_message(width, height));
    }
    if (mode == kModeEga && !has_colours_) throw DisplayModeUnavailable("Illegal function call");
  }

  std::optional<std::string> read_line() override {
    if (!open_error_.empty()) throw ProgramError(open_error_);
    LineEditor editor;
    act_on_signal();
    show(editor);
    while (true) {
      wint_t key = 0;
      const int kind = wget_wch(stdscr, &key);
      act_on_signal();
      if (kind == ERR) continue;  // the key wait timed out: look at the signals again
      if (kind == KEY_CODE_YES) {
        switch (key) {
          case KEY_RESIZE: break;
          case KEY_BACKSPACE: editor.apply(EditKey::backspace); break;
          case KEY_DC: editor.apply(EditKey::delete_forward); break;
          case KEY_LEFT: editor.apply(EditKey::left); break;
          case KEY_RIGHT: editor.apply(EditKey::right); break;
          case KEY_HOME: editor.apply(EditKey::home); break;
          case KEY_END: editor.apply(EditKey::end); break;
          case KEY_ENTER: return editor.text;
          default: break;
        }
      } else if (key == '\r' || key == '\n') {
        return editor.text;
      } else if (key == 3) {  // Ctrl-C
        throw ProgramEnd{128 + SIGINT};
      } else if (key == 127 || key == 8) {
        editor.apply(EditKey::backspace);
      } else if (key == 21) {  // Ctrl-U
        editor.apply(EditKey::kill_line);
      } else if (key == 1) {  // Ctrl-A
        editor.apply(EditKey::home);
      } else if (key == 5) {  // Ctrl-E
        editor.apply(EditKey::end);
      } else if (key == '\t' || (key >= 32 && key <= 126)) {
        editor.insert(static_cast<unsigned char>(key));
      } else if (key >= 128 && utf8_) {
        // A typed character the screen has a glyph for becomes its byte.
        if (const auto byte = unicode_to_cp437(static_cast<char32_t>(key))) editor.insert(*byte);
      }
      show(editor);
    }
  }

 private:
  void open() {
    struct sigaction action {};
    action.sa_handler = record_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a signal ends the key wait at once
    for (const int s : kHandledSignals) {
      struct sigaction old {};
      if (sigaction(s, &action, &old) == 0) {
        undo_.push_back([s, old] { sigaction(s, &old, nullptr); });
      }
    }
    // Only the character type comes from the user's locale: number formats
    // elsewhere in the program stay those of the C locale.
    if (const char* old_ctype = std::setlocale(LC_CTYPE, nullptr)) {
      const std::string saved = old_ctype;
      if (std::setlocale(LC_CTYPE, "") != nullptr) {
        undo_.push_back([saved] { std::setlocale(LC_CTYPE, saved.c_str()); });
      }
    }
    const std::string codeset = nl_langinfo(CODESET);
    utf8_ = codeset == "UTF-8" || codeset == "utf8";
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      const char* term = std::getenv("TERM");
      open_error_ = std::string("Cannot use the terminal (TERM=") + (term ? term : "") + ")";
      return;
    }
    undo_.push_back([this] {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      std::fflush(stdout);
    });
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    wtimeout(stdscr, 200);  // bounds the wait before a recorded signal is acted on
    has_colours_ = has_colors();
    if (has_colours_) {
      start_color();
      colours_ = COLORS;
    }
  }

  void restore() {
    while (!undo_.empty()) {
      undo_.back()();
      undo_.pop_back();
    }
  }

  void act_on_signal() {
    const int s = g_signal_received;
    if (s != 0) {
      g_signal_received = 0;
      throw ProgramEnd{128 + s};
    }
  }

  // The colour pair for an EGA foreground on an EGA background, with A_BOLD
  // where the terminal has only 8 colours and the foreground is bright.
  std::pair<short, attr_t> colour_pair(int foreground, int background) {
    short fg = kCursesColour[foreground & 7];
    short bg = kCursesColour[background & 7];
    attr_t attributes = A_NORMAL;
    if (foreground >= 8) {
      if (colours_ >= 16) {
        fg = static_cast<short>(fg + 8);
      } else {
        attributes = A_BOLD;
      }
    }
    if (background >= 8 && colours_ >= 16) bg = static_cast<short>(bg + 8);
    const int key = fg * 256 + bg;
    const auto found = pairs_.find(key);
    if (found != pairs_.end()) return {found->second, attributes};
    if (next_pair_ >= COLOR_PAIRS) return {0, attributes};
    const short pair = static_cast<short>(next_pair_++);
    init_pair(pair, fg, bg);
    pairs_.emplace(key, pair);
    return {pair, attributes};
  }

  // Draws the screen model with the line being typed printed at its cursor.
  void show(const LineEditor& editor) {
    int height = 0;
    int width = 0;
    getmaxyx(stdscr, height, width);
    if (width < ScreenModel::kColumns || height < ScreenModel::kRows) {
      erase();
      const std::string message = too_small_message(width, height);
      mvaddnstr(0, 0, message.c_str(), width);
      refresh();
      return;
    }
    ScreenModel shown = screen();
    shown.print_text(std::string_view(editor.text).substr(0, editor.cursor), false);
    if (shown.cursor_column() > ScreenModel::kColumns) shown.end_line();
    const int cursor_row = shown.cursor_row();
    const int cursor_column = shown.cursor_column();
    const std::uint64_t scrolls = shown.scroll_count();
    shown.print_text(std::string_view(editor.text).substr(editor.cursor), false);
    const int row_shift = static_cast<int>(shown.scroll_count() - scrolls);

    const bool colour = has_colours_ && shown.mode() == kModeEga;
    const Frame frame = render_frame(shown, utf8_ ? GlyphSet::unicode : GlyphSet::ascii);
    erase();
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        const FrameCell& cell = frame.at(row, column);
        short pair = 0;
        attr_t attributes = A_NORMAL;
        if (colour) std::tie(pair, attributes) = colour_pair(cell.foreground, cell.background);
        if (utf8_) {
          const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
          cchar_t c;
          setcchar(&c, text, attributes, pair, nullptr);
          mvadd_wch(row - 1, column - 1, &c);
        } else {
          mvaddch(row - 1, column - 1,
                  static_cast<chtype>(static_cast<unsigned char>(cell.glyph)) | attributes |
                      static_cast<chtype>(COLOR_PAIR(pair)));
        }
      }
    }
    move(std::max(cursor_row - row_shift, 1) - 1, cursor_column - 1);
    refresh();
  }

  std::vector<std::function<void()>> undo_;  // restore steps, run last first
  SCREEN* screen_ = nullptr;                 // the ncurses screen, null once ended
  std::string open_error_;                   // why the terminal cannot be used, if so
  bool utf8_ = false;                        // the locale's character set is UTF-8
  bool has_colours_ = false;                 // terminfo says the terminal has colours
  int colours_ = 0;                          // colours the terminal has (8, 16, 256...)
  std::map<int, short> pairs_;               // colour pairs made so far, by fg * 256 + bg
  int next_pair_ = 1;                        // the next free colour pair
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() { return std::make_unique<TerminalConsole>(); }

}  // namespace mars
