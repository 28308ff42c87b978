#include "console/front_end.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "console/script/script_console.hpp"
#include "console/terminal/terminal_console.hpp"

namespace mars {

std::unique_ptr<Console> open_console() {
  if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) return make_terminal_console();
  return make_script_console(stdin, stdout);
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
    } catch (const ProgramError& e) {
      if (error.empty()) error = e.what();
      status = 255;
    }
  }
  if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program_name, error.c_str());
  return status;
}

}  // namespace mars
