// mars-ephemeris: the physical ephemeris of Mars for a date and time, with a
// drawing of the disc. Runs on the terminal when standard input and output
// are both terminals, else reads its answers line by line and prints every
// screen. The settings file Mars.Cfg is kept in the current directory.
//
// Exit status: 0 at the normal end, 128 + signal after Ctrl-C (130) or a
// termination signal, 255 after a failure, reported on standard error once
// the terminal has been restored.

#include <cstdio>
#include <exception>
#include <string>

#include "config/settings_file.hpp"
#include "console/front_end.hpp"
#include "driver/program.hpp"
#include "time/clock.hpp"

int main() {
  int status = 0;
  std::string error;
  {
    auto console = mars::open_console();
    try {
      mars::SystemClock clock;
      mars::SettingsFolder folder(".");
      mars::run_program(*console, clock, folder);
    } catch (const mars::ProgramEnd& e) {
      status = e.status;
    } catch (const mars::ProgramError& e) {
      error = e.what();
      status = 255;
    } catch (const std::exception& e) {
      // Anything else (out of memory, say) fails the same way, after the
      // terminal has been restored.
      error = e.what();
      status = 255;
    }
    try {
      console->finish();
    } catch (const mars::ProgramError& e) {
      if (error.empty()) error = e.what();
      status = 255;
    }
  }
  if (!error.empty()) std::fprintf(stderr, "mars-ephemeris: %s\n", error.c_str());
  return status;
}
