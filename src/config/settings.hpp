#pragma once
// The five settings of a run, as read from the settings file: each as its
// text and, once accepted, as a number.

#include <string>

namespace mars {

struct Settings {
  std::string header_line;          // line 1, shown once
  std::string et_minus_ut_text;     // line 2, seconds
  std::string time_zone_text;       // line 3, hours
  std::string latitude_step_text;   // line 4, degrees
  std::string longitude_step_text;  // line 5, degrees
  std::string flattening_text;      // line 6

  double et_minus_ut_seconds = 0;     // converted by the driver at the start of every pass
  double time_zone_hours = 0;         // hours added to the local time to get UT (EDT 4, EST 5)
  double latitude_step_degrees = 0;   // step between the drawn circles of latitude
  double longitude_step_degrees = 0;  // step between the drawn meridians
  double flattening = 0;              // vertical scale of the drawing
};

}  // namespace mars
