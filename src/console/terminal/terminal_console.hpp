#pragma once
// The terminal front end.

#include <cstdio>
#include <memory>

#include "console/console.hpp"

namespace mars {

// Full screen on the terminal of standard input and output (ncursesw).
// A cell holding no visible character shows its pixels as braille in a
// UTF-8 locale (LC_CTYPE from the environment), as '.'/'#' otherwise.
// Mode 9 needs a terminal with colours. Ctrl-C, SIGINT, SIGTERM and SIGHUP
// end the program through ProgramEnd{128 + signal} at the next key wait,
// after which the destructor restores the terminal.
//
// With `transcript` (a logged session: standard input a terminal, standard
// output not), the terminal of standard input is drawn on instead, and
// every screen is written to `transcript` as the script front end writes
// it, all of them once the terminal has been given back.
std::unique_ptr<Console> make_terminal_console(std::FILE* transcript = nullptr);

}  // namespace mars
