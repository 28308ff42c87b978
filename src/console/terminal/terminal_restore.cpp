#include "console/terminal/terminal_restore.hpp"

#include <ncurses.h>
#include <term.h>

namespace mars {

std::string terminal_leaving_sequence() {
  std::string bytes;
  for (const char* capability : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    const char* text = tigetstr(capability);
    if (text != nullptr && text != reinterpret_cast<char*>(-1)) bytes += text;
  }
  return bytes;
}

}  // namespace mars
