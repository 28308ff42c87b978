#pragma once
// The system date and time of day as the date dialogue reads them: two texts
// in local time, behind a small interface so a test can hand in fixed ones.

#include <string>

namespace mars {

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date as "MM-DD-YYYY": month, day and year with leading zeros.
  virtual std::string date_text() = 0;
  // The local time of day as "HH:MM:SS" on the 24-hour clock, leading zeros.
  virtual std::string time_text() = 0;
};

// Local time from the system clock (time(), then localtime_r, so the TZ
// setting of the process applies). Each call reads the clock afresh.
// A year past 9999 is written with all its digits ("01-01-10000"); the date
// dialogue then cuts the first four of them, as it cuts characters 7 to 10.
// Throws ProgramError("System clock unavailable") when the local time
// cannot be formed.
class SystemClock : public Clock {
 public:
  std::string date_text() override;
  std::string time_text() override;
};

}  // namespace mars
