#pragma once
// What a signal handler writes to give the terminal back when the program
// must end at once, with no time to end curses in order.

#include <string>

namespace mars {

// The current curses terminal's own sequences that leave the full screen:
// normal attributes and colours, a visible cursor, the keypad back in its
// normal mode, and the main screen back. Empty where the terminal has none.
std::string terminal_leaving_sequence();

}  // namespace mars
