#include "console/terminal/terminal_keys.hpp"

#include <ncurses.h>

namespace mars {

FunctionKey function_key_of_curses(int code) {
  switch (code) {
    case KEY_LEFT:
      return FunctionKey::left;
    case KEY_RIGHT:
      return FunctionKey::right;
    case KEY_UP:
      return FunctionKey::up;
    case KEY_DOWN:
      return FunctionKey::down;
    case KEY_HOME:
      return FunctionKey::home;
    case KEY_END:
      return FunctionKey::end;
    case KEY_DC:
      return FunctionKey::delete_forward;
    case KEY_BACKSPACE:
      return FunctionKey::backspace;
    case KEY_ENTER:
      return FunctionKey::enter;
    case KEY_RESIZE:
      return FunctionKey::resize;
    default:
      return FunctionKey::other;
  }
}

}  // namespace mars
