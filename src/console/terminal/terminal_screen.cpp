#include "console/terminal/terminal_screen.hpp"

#include <ncurses.h>
#include <poll.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/program_error.hpp"
#include "console/terminal/terminal_keys.hpp"

namespace mars {
namespace {

// EGA colour number (0..7, the low intensity half) to the terminal's colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

TerminalScreen::TerminalScreen(const char* term, std::FILE* out, std::FILE* in, GlyphSet glyphs,
                               int key_timeout_ms)
    : in_(in), key_timeout_ms_(key_timeout_ms), glyphs_(glyphs) {
  const char* name = term != nullptr ? term : std::getenv("TERM");
  const std::string refused = std::string("Cannot use the terminal (TERM=") + (name ? name : "") +
                              "): " + kWhatToDoWithoutATerminal;
  // The terminal type is looked up first: curses, refused a type it does not
  // know, keeps memory it never gives back, and it would accept a terminal
  // that cannot place its cursor, on which no screen can be drawn.
  int lookup_error = 0;
  if (setupterm(term, fileno(out), &lookup_error) != OK) throw ProgramError(refused);
  const char* cursor_move = tigetstr("cup");
  const bool addressable = cursor_move != nullptr && cursor_move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) throw ProgramError(refused);
  screen_ = newterm(term, out, in);
  if (screen_ == nullptr) throw ProgramError(refused);
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Eight-bit input is curses' own default on an eight-bit terminal line;
  // meta() would also switch the terminal's meta key mode and never switch
  // it back.
  set_escdelay(25);
  wtimeout(stdscr, key_timeout_ms);
  // A paint always finishes, even with keys already waiting.
  typeahead(-1);
  has_colours_ = has_colors();
  if (has_colours_) {
    start_color();
    colours_ = COLORS;
  }
}

TerminalScreen::~TerminalScreen() {
  set_term(screen_);
  endwin();
  delscreen(screen_);
}

std::pair<int, int> TerminalScreen::size() const {
  int height = 0;
  int width = 0;
  getmaxyx(stdscr, height, width);
  return {width, height};
}

TerminalScreen::Colour TerminalScreen::colour_pair(int foreground, int background) {
  short fg = kCursesColour[foreground & 7];
  short bg = kCursesColour[background & 7];
  bool bold = false;
  if (foreground >= 8) {
    if (colours_ >= 16) {
      fg = static_cast<short>(fg + 8);
    } else {
      bold = true;
    }
  }
  if (background >= 8 && colours_ >= 16) bg = static_cast<short>(bg + 8);
  const int key = fg * 256 + bg;
  const auto found = pairs_.find(key);
  if (found != pairs_.end()) return {found->second, bold};
  if (next_pair_ >= COLOR_PAIRS) return {0, bold};
  const short pair = static_cast<short>(next_pair_++);
  init_pair(pair, fg, bg);
  pairs_.emplace(key, pair);
  return {pair, bold};
}

void TerminalScreen::paint(const Frame& frame, bool colour, int cursor_row, int cursor_column,
                           int first_row) {
  erase();
  const int last_row = std::min(ScreenModel::kRows, first_row + size().second - 1);
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const FrameCell& cell = frame.at(row, column);
      Colour c{0, false};
      if (colour) c = colour_pair(cell.foreground, cell.background);
      const attr_t attributes = c.bold ? A_BOLD : A_NORMAL;
      if (glyphs_ == GlyphSet::unicode) {
        const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
        cchar_t wide;
        setcchar(&wide, text, attributes, c.pair, nullptr);
        mvadd_wch(row - first_row, column - 1, &wide);
      } else {
        // ASCII frames hold only 32..126.
        mvaddch(row - first_row, column - 1,
                static_cast<chtype>(static_cast<unsigned char>(cell.glyph)) | attributes |
                    static_cast<chtype>(COLOR_PAIR(c.pair)));
      }
    }
  }
  move(cursor_row - first_row, cursor_column - 1);
  refresh();
}

void TerminalScreen::paint_message(const std::string& message) {
  erase();
  mvaddnstr(0, 0, message.c_str(), size().first);
  refresh();
}

void TerminalScreen::repaint_all() { clearok(curscr, TRUE); }

TerminalKey TerminalScreen::read_key() {
  wint_t key = 0;
  const int kind = wget_wch(stdscr, &key);
  if (kind == KEY_CODE_YES) {
    empty_reads_ = 0;
    return {TerminalKey::Kind::key,
            Keystroke::of_function(function_key_of_curses(static_cast<int>(key)))};
  }
  if (kind == OK) {
    empty_reads_ = 0;
    if (key == 27) return read_escape_sequence();
    return {TerminalKey::Kind::key, Keystroke::of_character(static_cast<char32_t>(key))};
  }
  if (input_ended()) return {TerminalKey::Kind::ended, {}};
  return {};
}

TerminalKey TerminalScreen::read_escape_sequence() {
  // The rest of a sequence follows the ESC at once; curses has already
  // waited its escape delay for the sequences it knows.
  wtimeout(stdscr, 25);
  std::u32string sequence;
  while (!escape_sequence_complete(sequence)) {
    wint_t key = 0;
    const int kind = wget_wch(stdscr, &key);
    if (kind != OK) break;  // a lone ESC, or a function key after it
    if (key == 3) {
      // Ctrl-C is never part of a sequence: ESC then Ctrl-C (Alt-Ctrl-C, a
      // fast typist) still ends the program.
      wtimeout(stdscr, key_timeout_ms_);
      return {TerminalKey::Kind::key, Keystroke::of_character(3)};
    }
    sequence.push_back(static_cast<char32_t>(key));
  }
  wtimeout(stdscr, key_timeout_ms_);
  const FunctionKey key =
      escape_sequence_complete(sequence) ? escape_sequence_key(sequence) : FunctionKey::other;
  if (key == FunctionKey::other) return {};
  return {TerminalKey::Kind::key, Keystroke::of_function(key)};
}

bool TerminalScreen::input_ended() {
  // curses reports a timeout, an interrupted wait and the end of input
  // alike. A hung-up terminal reads as ended at once and forever: poll
  // says so, or input stays "readable" while no key comes.
  pollfd fd{fileno(in_), POLLIN, 0};
  if (::poll(&fd, 1, 0) < 0) return false;  // interrupted: look again next time
  if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  if ((fd.revents & POLLIN) == 0) {
    empty_reads_ = 0;
    return false;
  }
  return ++empty_reads_ >= 3;
}

}  // namespace mars
