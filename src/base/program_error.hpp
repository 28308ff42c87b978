#pragma once
// The ways the program ends other than by returning from a step. Header only,
// so the computation core can raise a failure without linking the console.

#include <stdexcept>

namespace mars {

// A failure that nothing handles. main() catches it, lets the front end
// restore the terminal, prints "mars-ephemeris: <what()>" on standard error
// and returns exit status 255. what() names the failure, for example
// "Illegal function call" or "Input past end".
class ProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by set_display_mode(9) where the screen cannot show the 16-colour
// mode; the driver turns it into the two-colour fallback.
class DisplayModeUnavailable : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

// Thrown by end_program(): unwinds to main(), which returns `status`.
struct ProgramEnd {
  int status = 0;
};

}  // namespace mars
