#pragma once
// The console the program runs on, chosen once at start-up.

#include <cstdio>
#include <functional>
#include <memory>

#include "console/console.hpp"

namespace mars {

// The terminal front end when standard input and standard output are both
// terminals; when only standard input is, the terminal front end on the
// terminal of standard input with every screen written to standard output
// once the terminal is given back; else the script front end over them, in
// the glyphs of the user's locale. Never throws: a terminal that cannot be
// used reports it as a ProgramError from the first display mode set. The
// returned object's destructor finishes the front end: the script front end
// prints the screen as it stands, the terminal front end restores the
// terminal.
std::unique_ptr<Console> open_console();

// A whole program on open_console(): runs `body`, takes its end (ProgramEnd)
// or failure (ProgramError, or any other exception), finishes the console,
// restores the terminal, and then reports a failure on standard error as
// "<program_name>: <what failed>". Returns the exit status: the ProgramEnd
// status (128 + SIGPIPE, quietly, when the reader of the screens has gone
// away), or 255 after a failure (a last screen that cannot be written
// included).
int run_on_console(const char* program_name, const std::function<void(Console&)>& body);

}  // namespace mars
