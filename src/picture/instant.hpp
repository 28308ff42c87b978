#pragma once
// An instant of the command line as the caption writes it.

#include <string>

#include "timescale/civil_time.hpp"

namespace mars {

// "1990-11-27 00:00:00 UT" (with ".mmm" or ".uuuuuu" when the instant has them).
std::string universal_time_text(Micros m);

}  // namespace mars
