#include "console/front_end.hpp"

#include <unistd.h>

namespace mars {

std::unique_ptr<Console> open_console() {
  if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) return make_terminal_console();
  return make_script_console(stdin, stdout);
}

}  // namespace mars
