// The date and time questions: system or typed values, the shift to UT with
// its single rollover, and the Julian date at the end.
#include "time/date_entry.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/fixed_clock.hpp"
#include "doubles/memory_console.hpp"
#include "time/julian_date.hpp"

namespace mars {
namespace {

// Row 1..25 of a screen as MemoryConsole::screens() gives it.
std::string screen_row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 1; r <= row; ++r) std::getline(in, line);
  return line;
}

double julian_date(const ObservationTime& t) { return t.julian_day_number + t.julian_day_fraction; }

TEST(DateEntry, YesAnswersAreExactlyYyAndEmpty) {
  for (const char* yes : {"Y", "y", ""}) EXPECT_TRUE(is_yes_answer(yes)) << '"' << yes << '"';
  for (const char* no : {"n", "N", "yes", "YES", "Yy", "x", " "})
    EXPECT_FALSE(is_yes_answer(no)) << '"' << no << '"';
}

TEST(DateEntry, ShiftsToUniversalTimeWithOneRollover) {
  const struct {
    const char* name;
    std::string date, time;
    std::vector<std::string> answers;
    double time_zone;
    double year, month, day, hour, minute, second;
    double julian;  // independent Julian date of the instant
  } cases[] = {
      {"evening in EST is the next UT day",
       "09-02-1990",
       "21:30:00",
       {"", ""},
       5,
       1990,
       9,
       3,
       2,
       30,
       0,
       2448137.6041666665},
      {"a sum of exactly 24 rolls over",
       "09-02-1990",
       "19:00:00",
       {"y", "Y"},
       5,
       1990,
       9,
       3,
       0,
       0,
       0,
       2448137.5},
      {"no carry into the month or year",
       "12-31-2023",
       "23:00:00",
       {"", ""},
       4,
       2023,
       12,
       32,
       3,
       0,
       0,
       2460310.625},
      {"a negative hour stays and the day is kept",
       "09-02-1990",
       "01:00:00",
       {"Y", "y"},
       -2,
       1990,
       9,
       2,
       -1,
       0,
       0,
       2448136.4583333335},
      {"typed values replace the system ones; one rollover only",
       "09-02-1990",
       "21:30:00",
       {"n", "1990,11,27", "N", "50,0,0"},
       5,
       1990,
       11,
       28,
       31,
       0,
       0,
       2448224.7916666665},
      {"the word yes asks for the values",
       "09-02-1990",
       "21:30:00",
       {"yes", "2000,1,1", "YES", "12,0,0"},
       0,
       2000,
       1,
       1,
       12,
       0,
       0,
       2451545.0},
      {"typed date with the system time",
       "09-02-1990",
       "07:05:09",
       {"x", "1990,9,2", ""},
       0,
       1990,
       9,
       2,
       7,
       5,
       9,
       2448136.5 + (7 + 5 / 60.0 + 9 / 3600.0) / 24},
      {"system date with a typed time",
       "09-02-1990",
       "07:05:09",
       {"", "no", "0,0,0"},
       0,
       1990,
       9,
       2,
       0,
       0,
       0,
       2448136.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsole console(c.answers);
    FixedClock clock(c.date, c.time);
    const ObservationTime t = enter_observation_time(console, clock, c.time_zone);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_NEAR(julian_date(t), c.julian, 1e-8);
    EXPECT_EQ(console.answers_left(), 0u);
    EXPECT_EQ(clock.date_reads(), 1);
    EXPECT_EQ(clock.time_reads(), 1);
  }
}

TEST(DateEntry, TheJulianDateOfDay32IsThatOfTheFirstOfTheNextMonth) {
  MemoryConsole console({"", ""});
  FixedClock clock("12-31-2023", "23:00:00");
  const ObservationTime t = enter_observation_time(console, clock, 4);
  ObservationTime first_of_january;
  first_of_january.year = 2024;
  first_of_january.month = 1;
  first_of_january.day = 1;
  first_of_january.hour = 3;
  first_of_january = compute_julian_date(first_of_january);
  EXPECT_EQ(t.julian_day_number, first_of_january.julian_day_number);
  EXPECT_EQ(t.julian_day_fraction, first_of_january.julian_day_fraction);
}

TEST(DateEntry, TheDialogueRunsDownFromRowThreeAndIsClearedAfterwards) {
  MemoryConsole console({"n", "1990,11,27", "N", "50,0,0"});
  FixedClock clock("09-02-1990", "21:30:00");
  enter_observation_time(console, clock, 5);
  const std::vector<std::string> screens = console.screens();
  ASSERT_EQ(screens.size(), 2u);  // the dialogue, then the cleared screen
  const std::string& dialogue = screens[0];
  EXPECT_EQ(screen_row(dialogue, 1), "");
  EXPECT_EQ(screen_row(dialogue, 2), "");
  EXPECT_EQ(screen_row(dialogue, 3), "Current Date 1990,09,02");
  EXPECT_EQ(screen_row(dialogue, 4), "   Use system date (Y/n) ? n");
  EXPECT_EQ(screen_row(dialogue, 5), "YR,MO,DAY  ? 1990,11,27");
  EXPECT_EQ(screen_row(dialogue, 6), "21:30:00");
  EXPECT_EQ(screen_row(dialogue, 7), "Use system time (Y/n) ? N");
  EXPECT_EQ(screen_row(dialogue, 8), "Enter Local Time, (H,M,S) ? 50,0,0");
  EXPECT_EQ(screen_row(dialogue, 9), "");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(console.row_text(row), "") << "row " << row;
}

TEST(DateEntry, TypedValuesAreNotValidated) {
  MemoryConsole console({"n", "90,13,0.5", "n", "-3,75,-1"});
  FixedClock clock("09-02-1990", "12:00:00");
  const ObservationTime t = enter_observation_time(console, clock, 0);
  EXPECT_EQ(t.year, 90);
  EXPECT_EQ(t.month, 13);
  EXPECT_EQ(t.day, 0.5);
  EXPECT_EQ(t.hour, -3);
  EXPECT_EQ(t.minute, 75);
  EXPECT_EQ(t.second, -1);
}

TEST(DateEntry, ARefusedAnswerIsAskedAgainAndTheClockIsNotReadAgain) {
  // Two numbers where three are asked: the line input asks again.
  MemoryConsole console({
      "n",
      "1990,11",
      "1990,11,27",
      "",
  });
  FixedClock clock("09-02-1990", "21:30:00");
  const ObservationTime t = enter_observation_time(console, clock, 5);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 28);
  EXPECT_EQ(clock.date_reads(), 1);
  EXPECT_EQ(clock.time_reads(), 1);
}

TEST(SystemClock, GivesTextsOfTheExpectedForms) {
  SystemClock clock;
  const std::string date = clock.date_text();
  const std::string time = clock.time_text();
  ASSERT_EQ(date.size(), 10u) << date;
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  ASSERT_EQ(time.size(), 8u) << time;
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[i]))) << date;
  for (std::size_t i : {0, 1, 3, 4, 6, 7})
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(time[i]))) << time;
}

}  // namespace
}  // namespace mars
