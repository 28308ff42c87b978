#include "console/front_end.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "console/screen_transcript.hpp"
#include "console/script/script_console.hpp"
#include "console/terminal/terminal_console.hpp"

namespace mars {

std::unique_ptr<Console> open_console() {
  const bool keyboard = isatty(STDIN_FILENO) == 1;
  if (keyboard && isatty(STDOUT_FILENO) == 1) return make_terminal_console();
  // A logged session (standard output to a file or a pipe such as tee):
  // the questions on the terminal, the screens on standard output.
  if (keyboard) return make_terminal_console(stdout);
  return make_script_console(stdin, stdout, glyphs_of_user_locale());
}

int run_on_console(const char* program_name, const std::function<void(Console&)>& body) {
  int status = 0;
  std::string error;
  {
    const std::unique_ptr<Console> console = open_console();
    try {
      body(*console);
    } catch (const ProgramEnd& e) {
      status = e.status;
    } catch (const std::exception& e) {
      // A ProgramError, or anything else (out of memory, say): the same
      // failure, reported once the terminal has been restored.
      error = e.what();
      status = 255;
    }
    try {
      console->finish();
    } catch (const ProgramEnd& e) {
      // The output's reader went away before the last screen.
      if (error.empty()) status = e.status;
    } catch (const ProgramError& e) {
      if (error.empty()) error = e.what();
      status = 255;
    }
  }
  if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program_name, error.c_str());
  return status;
}

}  // namespace mars
