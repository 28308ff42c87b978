#include "picture/instant.hpp"

namespace mars {

ObservationTime program_time_of(Micros m) {
  const CivilTime c = civil_from_micros(m);
  ObservationTime t;
  CalendarDate date{c.year, c.month, c.day};
  if (c.year < 1582) {
    date = julian_calendar_from_days(days_from_gregorian(c.year, c.month, c.day));
  }
  t.year = static_cast<double>(date.year);
  t.month = date.month;
  t.day = date.day;
  t.hour = c.hour;
  t.minute = c.minute;
  t.second = c.second + c.microsecond / 1e6;
  return t;
}

std::string universal_time_text(Micros m) {
  std::string text = format_iso8601(m);  // ...THH:MM:SSZ
  const std::size_t t = text.find('T');
  if (t != std::string::npos) text[t] = ' ';
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  return text + " UT";
}

}  // namespace mars
