#include "time/date_entry.hpp"

#include <string>
#include <vector>

#include "base/text_to_number.hpp"
#include "time/julian_date.hpp"

namespace mars {
namespace {

// Characters first..first+count-1 of `text`, counting from 1; what lies past
// the end of the text is simply missing (a short text gives a short cut).
std::string cut(const std::string& text, std::size_t first, std::size_t count) {
  if (first > text.size()) return {};
  return text.substr(first - 1, count);
}

}  // namespace

bool is_yes_answer(std::string_view answer) {
  return answer == "Y" || answer == "y" || answer.empty();
}

ObservationTime shift_to_universal_time(ObservationTime local, double time_zone_hours) {
  local.hour = local.hour + time_zone_hours;
  if (local.hour >= 24) {
    local.hour = local.hour - 24;
    local.day = local.day + 1;
  }
  return local;
}

ObservationTime enter_observation_time(Console& console, Clock& clock, double time_zone_hours) {
  ObservationTime t;
  console.set_cursor(3, 1);

  const std::string date = clock.date_text();
  const std::string year_text = cut(date, 7, 4);
  const std::string month_text = cut(date, 1, 2);
  const std::string day_text = cut(date, 4, 2);
  console.print_line("Current Date " + year_text + "," + month_text + "," + day_text);
  const std::string date_answer = console.input_text("   Use system date (Y/n) ");
  t.year = text_to_number(year_text);
  t.month = text_to_number(month_text);
  t.day = text_to_number(day_text);
  if (!is_yes_answer(date_answer)) {
    const std::vector<double> typed = console.input_numbers("YR,MO,DAY  ", 3);
    t.year = typed.at(0);
    t.month = typed.at(1);
    t.day = typed.at(2);
  }

  const std::string time = clock.time_text();
  console.print_line(time);
  t.hour = text_to_number(cut(time, 1, 2));
  t.minute = text_to_number(cut(time, 4, 2));
  t.second = text_to_number(cut(time, 7, 2));
  const std::string time_answer = console.input_text("Use system time (Y/n) ");
  if (!is_yes_answer(time_answer)) {
    const std::vector<double> typed = console.input_numbers("Enter Local Time, (H,M,S) ", 3);
    t.hour = typed.at(0);
    t.minute = typed.at(1);
    t.second = typed.at(2);
  }

  console.clear_screen();
  t = shift_to_universal_time(t, time_zone_hours);
  return compute_julian_date(t);
}

}  // namespace mars
