// Whole passes through the script front end: the date and time questions,
// the shift to UT with its rollover, the report of the two worked instants,
// the drawing beside it, and the another-date question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e/whole_run.hpp"

namespace mars::e2e {
namespace {

using namespace std::string_literals;

// Continue, accept the settings, then the date and time answers and the
// answer to the another-date question.
std::vector<std::string> pass_input(const std::vector<std::string>& date_and_time) {
  std::vector<std::string> input = {"", ""};
  input.insert(input.end(), date_and_time.begin(), date_and_time.end());
  return input;
}

std::vector<std::string> typed(const std::string& date, const std::string& time,
                               const std::string& another = "n") {
  return pass_input({"n", date, "n", time, another});
}

// The screens that show a report (its date row on row 3).
std::vector<Screen> report_screens(const RunResult& run) {
  std::vector<Screen> reports;
  for (const Screen& s : run.screens) {
    if (row_of(s, 3).rfind("Date (Y,M,D):", 0) == 0) reports.push_back(s);
  }
  return reports;
}

// The screen of the date and time questions that comes before report `n`.
Screen date_screen(const RunResult& run, int n = 0) {
  int seen = -1;
  for (const Screen& s : run.screens) {
    if (row_of(s, 4).rfind("   Use system date (Y/n) ?", 0) == 0 && ++seen == n) return s;
  }
  return {};
}

// Everything below the report's text: the bars and the pixels of the disc.
void expect_drawing(const Screen& report, const CellBox& box) {
  EXPECT_TRUE(shows_reference_bars(report)) << picture(report, 1, kRows);
  EXPECT_EQ(pixel_box(report), box) << picture(report, 1, kRows);
  EXPECT_EQ(picture(report, 20, kRows), picture(std::vector<std::string>(6)));
}

TEST(WorkedInstant, ReportAndDrawing) {
  const struct {
    const char* name;
    std::string settings;
    std::vector<std::string> input;
    const char* date_row;
    const char* time_row;
    const std::vector<std::string>& values;
    const char* feature;
    CellBox disc;
  } kCases[] = {
      {"1990 November 27, 0h UT, ET - UT 57 s", settings_file("57", "0"),
       typed("1990,11,27", "0,0,0"), " 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, kFeature1990,
       kDiscBox1990},
      {"J2000.0", settings_file("0", "0"), typed("2000,1,1", "12,0,0"), " 2000 , 1 , 1",
       " 12 , 0 , 0", kValuesJ2000, kFeatureJ2000, kDiscBoxJ2000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Mars.Cfg", c.settings);
    const RunResult run = run_script(folder, lines(c.input));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<Screen> reports = report_screens(run);
    ASSERT_EQ(reports.size(), 1u) << run.out;
    EXPECT_EQ(report_picture(reports[0]),
              expected_report(c.date_row, c.time_row, c.values, "n", c.feature));
    expect_drawing(reports[0], c.disc);

    // The questions on a cleared screen from row 3 down; the system date
    // and time are whatever the clock says.
    const Screen questions = date_screen(run);
    ASSERT_FALSE(questions.empty()) << run.out;
    EXPECT_TRUE(std::regex_match(row_of(questions, 3),
                                 std::regex("Current Date [0-9]{4},[0-9]{2},[0-9]{2}")))
        << row_of(questions, 3);
    EXPECT_TRUE(std::regex_match(row_of(questions, 6), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << row_of(questions, 6);
    std::vector<std::string> rows = {"",
                                     "",
                                     row_of(questions, 3),
                                     "   Use system date (Y/n) ? n",
                                     "YR,MO,DAY  ? " + c.input[3],
                                     row_of(questions, 6),
                                     "Use system time (Y/n) ? n",
                                     "Enter Local Time, (H,M,S) ? " + c.input[5]};
    rows.resize(kRows);
    EXPECT_EQ(picture(questions, 1, kRows), picture(rows));
  }
}

// Local times that the time-zone shift and its single rollover bring to one
// of the worked instants, whatever day and hour they were typed as.
TEST(TimeZoneShift, RolloverPastMidnight) {
  const struct {
    const char* name;
    const char* et_minus_ut;
    const char* time_zone;
    const char* date;
    const char* time;
    const char* date_row;
    const char* time_row;
    bool j2000;  // else the 1990 instant
  } kCases[] = {
      {"19h local plus 5 is exactly 24: the next day at 0h", "57", "5", "1990,11,26", "19,0,0",
       " 1990 , 11 , 27", " 0 , 0 , 0", false},
      {"late on 31 December: day 32, no carry into the month", "0", "13", "1999,12,31", "23,0,0",
       " 1999 , 12 , 32", " 12 , 0 , 0", true},
      {"a sum of 48 rolls over once only", "57", "5", "1990,11,25", "43,0,0", " 1990 , 11 , 26",
       " 24 , 0 , 0", false},
      {"a negative sum stays negative and the day stays", "57", "-2", "1990,11,28", "-22,0,0",
       " 1990 , 11 , 28", "-24 , 0 , 0", false},
      {"a negative time zone moves the hour back", "0", "-5", "2000,1,1", "17,0,0", " 2000 , 1 , 1",
       " 12 , 0 , 0", true},
      {"a fractional time zone is added as it is", "57", "5.5", "1990,11,26", "18,30,0",
       " 1990 , 11 , 26", " 23.5 , 30 , 0", false},
      {"a time zone of letters counts as 0", "57", "EST", "1990,11,27", "0,0,0", " 1990 , 11 , 27",
       " 0 , 0 , 0", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Mars.Cfg", settings_file(c.et_minus_ut, c.time_zone));
    const RunResult run = run_script(folder, lines(typed(c.date, c.time)));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<Screen> reports = report_screens(run);
    ASSERT_EQ(reports.size(), 1u) << run.out;
    EXPECT_EQ(report_picture(reports[0]),
              expected_report(c.date_row, c.time_row, c.j2000 ? kValuesJ2000 : kValues1990, "n",
                              c.j2000 ? kFeatureJ2000 : kFeature1990));
  }
}

// The system clock, pinned by faketime to an instant given in seconds since
// 1970 and shown in the local time of TZ.
TEST(SystemClock, DateAndTimeInLocalTime) {
  if (!on_path("faketime")) GTEST_SKIP() << "faketime is not installed";
  const char* asan = std::getenv("ASAN_OPTIONS");
  // libfaketime is preloaded ahead of the sanitizer runtime of a sanitized build.
  const std::string asan_options =
      "ASAN_OPTIONS="s + (asan ? asan + ":"s : ""s) + "verify_asan_link_order=0";
  const struct {
    const char* name;
    const char* tz;
    const char* epoch;
    std::string settings;
    std::vector<std::string> answers;
    std::vector<std::string> question_rows;  // rows 3 and down
    const char* date_row;
    const char* time_row;
    bool j2000;
  } kCases[] = {
      {"19h EST on the 26th is 0h UT on the 27th with time zone 5",
       "EST5",
       "659664000",
       settings_file("57", "5"),
       {"", ""},
       {"Current Date 1990,11,26", "   Use system date (Y/n) ?", "19:00:00",
        "Use system time (Y/n) ?"},
       " 1990 , 11 , 27",
       " 0 , 0 , 0",
       false},
      {"Y and y keep the system values, shown with leading zeros",
       "UTC",
       "946728000",
       settings_file("0", "0"),
       {"Y", "y"},
       {"Current Date 2000,01,01", "   Use system date (Y/n) ? Y", "12:00:00",
        "Use system time (Y/n) ? y"},
       " 2000 , 1 , 1",
       " 12 , 0 , 0",
       true},
      {"the system date with a typed time",
       "UTC",
       "659713510",
       settings_file("57", "0"),
       {"y", "n", "0,0,0"},
       {"Current Date 1990,11,27", "   Use system date (Y/n) ? y", "13:45:10",
        "Use system time (Y/n) ? n", "Enter Local Time, (H,M,S) ? 0,0,0"},
       " 1990 , 11 , 27",
       " 0 , 0 , 0",
       false},
      {"yes is not a yes answer: a typed date with the system time",
       "UTC",
       "1718452800",
       settings_file("0", "0"),
       {"yes", "2000,1,1", ""},
       {"Current Date 2024,06,15", "   Use system date (Y/n) ? yes", "YR,MO,DAY  ? 2000,1,1",
        "12:00:00", "Use system time (Y/n) ?"},
       " 2000 , 1 , 1",
       " 12 , 0 , 0",
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Mars.Cfg", c.settings);
    std::vector<std::string> input = pass_input(c.answers);
    input.push_back("n");
    const RunResult run =
        run_script(folder, lines(input), {"TZ="s + c.tz, "FAKETIME_FMT=%s", asan_options},
                   {"faketime", "-f", c.epoch});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const Screen questions = date_screen(run);
    ASSERT_FALSE(questions.empty()) << run.out;
    std::vector<std::string> rows = {"", ""};
    rows.insert(rows.end(), c.question_rows.begin(), c.question_rows.end());
    rows.resize(kRows);
    EXPECT_EQ(picture(questions, 1, kRows), picture(rows));
    const std::vector<Screen> reports = report_screens(run);
    ASSERT_EQ(reports.size(), 1u) << run.out;
    EXPECT_EQ(report_picture(reports[0]),
              expected_report(c.date_row, c.time_row, c.j2000 ? kValuesJ2000 : kValues1990, "n",
                              c.j2000 ? kFeatureJ2000 : kFeature1990));
  }
}

TEST(AnotherDate, TwoDatesInOneRun) {
  ScratchFolder folder;
  folder.write("Mars.Cfg", settings_file("57", "0"));
  // J2000.0 less the 57 seconds of ET - UT is 11:59:03 UT.
  std::vector<std::string> input = typed("1990,11,27", "0,0,0", "y");
  input.insert(input.end(), {"n", "2000,1,1", "n", "11,59,3", "n"});
  const RunResult run = run_script(folder, lines(input));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<Screen> reports = report_screens(run);
  ASSERT_EQ(reports.size(), 2u) << run.out;
  EXPECT_EQ(report_picture(reports[0]),
            expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "y", kFeature1990));
  expect_drawing(reports[0], kDiscBox1990);
  EXPECT_EQ(report_picture(reports[1]),
            expected_report(" 2000 , 1 , 1", " 11 , 59 , 3", kValuesJ2000, "n", kFeatureJ2000));
  expect_drawing(reports[1], kDiscBoxJ2000);
  // The second pass asks again on a cleared screen.
  const Screen second = date_screen(run, 1);
  ASSERT_FALSE(second.empty()) << run.out;
  EXPECT_EQ(picture(second, 1, 2), picture({"", ""}));
  EXPECT_EQ(row_of(second, 5), "YR,MO,DAY  ? 2000,1,1");
}

TEST(AnotherDate, OnlyYAndyStartAnotherPass) {
  const struct {
    const char* answer;
    bool again;
  } kCases[] = {{"Y", true},    {"y", true},  {"", false}, {"   ", false},
                {"yes", false}, {"N", false}, {"n", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.answer);
    ScratchFolder folder;
    folder.write("Mars.Cfg", settings_file("57", "0"));
    std::vector<std::string> input = typed("1990,11,27", "0,0,0", c.answer);
    if (c.again) input.insert(input.end(), {"n", "1990,11,27", "n", "0,0,0", "n"});
    const RunResult run = run_script(folder, lines(input));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<Screen> reports = report_screens(run);
    ASSERT_EQ(reports.size(), c.again ? 2u : 1u) << run.out;
    if (c.again) {
      // The same instant twice: the same report and the same drawing, row
      // for row, apart from the answer typed on row 15.
      Screen first = reports[0];
      Screen second = reports[1];
      EXPECT_EQ(report_picture(second),
                expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "n", kFeature1990));
      first[14] = columns(first[14], 30, 80);
      second[14] = columns(second[14], 30, 80);
      EXPECT_EQ(picture(first, 1, kRows), picture(second, 1, kRows));
    }
  }
}

// Grid intervals of 0 and below draw no lines of their family; the pass
// still ends with the outline, the report and the labels.
TEST(GridIntervals, ZeroAndNegativeStillEndThePass) {
  const struct {
    const char* latitude;
    const char* longitude;
  } kCases[] = {{"0", "15"}, {"15", "0"}, {"-15", "-30"}, {"", "x"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.latitude) + " / " + c.longitude);
    ScratchFolder folder;
    folder.write("Mars.Cfg", settings_file("57", "0", c.latitude, c.longitude, ".73"));
    const RunResult run = run_script(folder, lines(typed("1990,11,27", "0,0,0")));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<Screen> reports = report_screens(run);
    ASSERT_EQ(reports.size(), 1u) << run.out;
    EXPECT_EQ(report_picture(reports[0]),
              expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "n", kFeature1990));
    expect_drawing(reports[0], kDiscBox1990);
  }
}

}  // namespace
}  // namespace mars::e2e
