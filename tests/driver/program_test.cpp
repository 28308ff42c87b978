#include "driver/program.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/fixed_clock.hpp"
#include "doubles/memory_console.hpp"

namespace mars {
namespace {

namespace fs = std::filesystem;

// The prompts as the screen shows them, the blank after the question mark
// included (rows read back without their trailing blanks end in "?").
constexpr const char* kContinuePrompt = "                      DO YOU WANT TO CONTINUE (Y/N)? ";
constexpr const char* kAnotherDate = "** ANOTHER DATE (Y/N) **";

// The settings of the worked date near the 1990 opposition: ET - UT 57 s,
// times typed in UT, a 15/30 degree grid.
constexpr const char* kSettingsFile =
    "Configuration file for Mars Ephemeris\r\n57\r\n0\r\n15\r\n30\r\n.73\r\n";

// A scratch folder for the settings file, removed afterwards.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mars-driver-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    folder_ = SettingsFolder(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write_settings(const std::string& bytes) {
    std::ofstream(dir_ / "Mars.Cfg", std::ios::binary) << bytes;
  }
  std::string settings_bytes() const {
    std::ifstream in(dir_ / "Mars.Cfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the program to its end; the status of ProgramEnd, or -1 when a
  // failure stopped it (its message in `failure_`).
  int run(Console& console, Clock& clock) {
    try {
      run_program(console, clock, folder_);
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const ProgramError& e) {
      failure_ = e.what();
      return -1;
    }
  }

  fs::path dir_;
  SettingsFolder folder_;
  std::string failure_;
};

// The number of screens (one per clear, and the last) that show `text` somewhere.
int screens_showing(const MemoryConsole& console, const std::string& text) {
  int n = 0;
  for (const std::string& s : console.screens()) {
    if (s.find(text) != std::string::npos) ++n;
  }
  return n;
}

std::string report_rows(const MemoryConsole& console) {
  std::string rows;
  for (int row = 1; row <= 20; ++row) rows += console.row_text(row) + "\n";
  return rows;
}

TEST_F(ProgramTest, IntroductionScreen) {
  MemoryConsole console({"N"});
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), 0);
  const std::vector<std::string> expected = {
      std::string(24, ' ') + "PHYSICAL EPHEMERIS OF MARS",
      "",
      std::string(22, ' ') + "MARS-EPHEMERIS, A TERMINAL EDITION",
      "",
  };
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(console.row_text(row), expected[row - 1]) << row;
  // Rows 5 to 7 are the longest: each must fit its row whole, or the rows
  // after it would shift and wrap.
  EXPECT_EQ(console.row_text(5),
            "    FOR ANY DATE AND TIME, WITH THE DISC DRAWN ON A 640 BY 350 PIXEL SCREEN");
  EXPECT_EQ(console.row_text(6),
            " POSITIONS OF EARTH AND MARS: LOW-PRECISION TRIGONOMETRIC SERIES OF THE ORBITS");
  EXPECT_EQ(console.row_text(7),
            " ORIENTATION OF MARS: THE IAU ROTATION ELEMENTS OF ITS POLE AND PRIME MERIDIAN");
  EXPECT_EQ(console.row_text(8), "");
  EXPECT_EQ(console.row_text(9),
            " THE PROGRAM ASKS FOR A DATE AND UT TIME, THEN PRESENTS OBSERVATIONAL DATA");
  EXPECT_EQ(console.row_text(11), " SIZE OF MARS AS COMPARED TO THE MOST FAVORABLE OPPOSITION.");
  EXPECT_EQ(console.row_text(12), "");
  EXPECT_EQ(console.row_text(14), " P. A. OF AXIS    = THE POSITION ANGLE OF THE MARTIAN POLE");
  EXPECT_EQ(console.row_text(17),
            " PHASE            = PER CENT OF PLANET ILLUMINATED BY AS SEEN FROM EARTH");
  EXPECT_EQ(console.row_text(18), " MAGNITUDE        = BRIGHTNESS IN STELLAR MAGNITUDES");
  EXPECT_EQ(console.row_text(19), "");
  EXPECT_EQ(console.row_text(20), std::string(kContinuePrompt) + "N");
  for (int row = 21; row <= 25; ++row) EXPECT_EQ(console.row_text(row), "") << "row " << row;
  EXPECT_EQ(console.modes_set(), std::vector<int>{kModeEga});
  // Ended before the settings: no file was looked for or written.
  EXPECT_FALSE(fs::exists(dir_ / "Mars.Cfg"));
  EXPECT_EQ(clock.date_reads(), 0);
}

TEST_F(ProgramTest, ContinueQuestionAnswers) {
  const struct {
    const char* answer;
    bool goes_on;
  } kCases[] = {
      {"N", false}, {"n", false}, {"", true},  {"   ", true}, {"no", true},
      {"NO", true}, {"y", true},  {"x", true}, {" N", false},  // leading blanks are dropped by the
                                                               // line input
  };
  write_settings(kSettingsFile);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "answer '" << c.answer << "'");
    MemoryConsole console({c.answer});
    FixedClock clock("11-27-1990", "00:00:00");
    const int status = run(console, clock);
    if (c.goes_on) {
      // On to the settings, whose question finds no more input.
      EXPECT_EQ(status, -1);
      EXPECT_EQ(failure_, "Input past end");
      EXPECT_NE(console.screens().back().find("Run with these values (Y/n) ?"), std::string::npos);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(screens_showing(console, "Data read from Mars.Cfg"), 0);
    }
  }
}

TEST_F(ProgramTest, WorkedDateNearOpposition) {
  write_settings(kSettingsFile);
  MemoryConsole console({"", "", "", "", ""});
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), 0);
  EXPECT_EQ(console.row_text(3), "Date (Y,M,D): 1990 , 11 , 27" + std::string(5, ' ') +
                                     std::string(13, ' ') + "SOUTH \\/ POLE");
  EXPECT_EQ(console.row_text(4), "Time (H,M,S UT): 0 , 0 , 0");
  EXPECT_EQ(console.row_text(5), "Central meridian: 171.12");
  EXPECT_EQ(console.row_text(6), "P.A. of axis:     323.99");
  EXPECT_EQ(console.row_text(7), "Decl. of Earth:    -8.89");
  EXPECT_EQ(console.row_text(8).substr(0, 23), "Angular diameter:  18.0");
  EXPECT_EQ(console.row_text(9).substr(0, 25), "Phase:              1.000");
  EXPECT_EQ(console.row_text(10).substr(0, 23), "Magnitude:         -2.0");
  EXPECT_EQ(console.row_text(15),
            std::string(kAnotherDate) + "?");  // then a blank and the empty answer
  EXPECT_EQ(console.screen().cell(15, 26).character, ' ');
  EXPECT_EQ(console.screen().cell(15, 25).character, '?');
  EXPECT_EQ(console.row_text(18), std::string(46, ' ') + "NORTH /\\ POLE");
  EXPECT_EQ(console.row_text(19),
            "      PROMINENT FEATURE AT MERIDIAN: CIMMERIUM MARE AND ELYSIUM");
  // Colour 7 for the report, then 4 for the circles and 2 for the meridians.
  const std::vector<std::pair<int, int>> colours = {{7, 0}, {4, 0}, {2, 0}};
  EXPECT_EQ(console.colour_calls(), colours);
  EXPECT_FALSE(console.lines().empty());
}

TEST_F(ProgramTest, AnotherDateAnswers) {
  const struct {
    const char* answer;
    bool another;
  } kCases[] = {
      {"Y", true},    {"y", true},  {"", false},    {"   ", false},
      {"yes", false}, {"N", false}, {"YES", false},
  };
  write_settings(kSettingsFile);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "answer '" << c.answer << "'");
    MemoryConsole console({"", "", "", "", c.answer});
    FixedClock clock("11-27-1990", "00:00:00");
    const int status = run(console, clock);
    if (c.another) {
      // The next pass asks for its date and finds no more input.
      EXPECT_EQ(status, -1);
      EXPECT_EQ(clock.date_reads(), 2);
      EXPECT_NE(console.row_text(3).find("Current Date 1990,11,27"), std::string::npos);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(clock.date_reads(), 1);
    }
  }
}

TEST_F(ProgramTest, TwoPassesWithTheSameDateGiveTheSameScreen) {
  write_settings(kSettingsFile);
  MemoryConsole console({"", "", "", "", "y", "", "", "n"});
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), 0);
  std::vector<std::string> reports;
  for (const std::string& s : console.screens()) {
    if (s.find("Central meridian:") == std::string::npos) continue;
    // Alike but for the answer to the another-date question.
    std::string report = s;
    const std::size_t answer = report.find("** ANOTHER DATE (Y/N) **? ") + 26;
    report.erase(answer, 1);
    reports.push_back(report);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("Central meridian: 171.12"), std::string::npos);
  EXPECT_NE(reports[0].find("CIMMERIUM MARE AND ELYSIUM"), std::string::npos);
  EXPECT_EQ(reports[0], reports[1]);
  // Each pass took the same seven rotation values (the second would otherwise
  // have run out of them) and drew the same lines.
  EXPECT_EQ(console.lines().size() % 2, 0u);
  const std::size_t half = console.lines().size() / 2;
  for (std::size_t i = 0; i < half; ++i) {
    ASSERT_EQ(console.lines()[i].x1, console.lines()[half + i].x1) << i;
    ASSERT_EQ(console.lines()[i].y2, console.lines()[half + i].y2) << i;
  }
}

TEST_F(ProgramTest, FirstRunWithoutSettingsFileRestartsWithTheIntroduction) {
  MemoryConsole console({"", "", "", "", "", "", "", "", "", "", "", ""});
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), 0);
  EXPECT_EQ(settings_bytes(),
            "Configuration file for Mars Ephemeris\r\n.57\r\n5\r\n15\r\n15\r\n.73\r\n");
  EXPECT_EQ(
      screens_showing(console, "     Mars.Cfg not found, or corrupt, enter data for new .cfg file"),
      1);
  // The introduction and the continue question come again after the dialogue.
  EXPECT_EQ(screens_showing(console, "DO YOU WANT TO CONTINUE (Y/N)?"), 2);
  EXPECT_EQ(console.modes_set(), (std::vector<int>{kModeEga, kModeEga}));
  EXPECT_EQ(
      screens_showing(console, "Data read from Mars.Cfg, Configuration file for Mars Ephemeris"),
      1);
  // Time zone 5: midnight local is 5h UT.
  EXPECT_EQ(console.row_text(4), "Time (H,M,S UT): 5 , 0 , 0");
}

TEST_F(ProgramTest, TwoColourFallbackSetsNoColourAndSurvivesTheRestart) {
  write_settings(kSettingsFile);
  // Refuse the settings, take every default, then one pass.
  MemoryConsole console({"", "n", "", "", "", "", "", "", "", "", "", ""}, false);
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), 0);
  EXPECT_EQ(console.modes_set(), (std::vector<int>{kModeCga, kModeCga}));
  EXPECT_TRUE(console.colour_calls().empty());
  EXPECT_FALSE(console.lines().empty());
  // The flattening default of the two-colour screen.
  EXPECT_EQ(settings_bytes(),
            "Configuration file for Mars Ephemeris\r\n.57\r\n5\r\n15\r\n15\r\n.41\r\n");
  EXPECT_EQ(screens_showing(console, "DO YOU WANT TO CONTINUE (Y/N)?"), 2);
  // The drawing is scaled by .41: the disc centre row lies near 185 * .41.
  double min_y = 1e9, max_y = -1e9;
  for (const auto& line : console.lines()) {
    min_y = std::min({min_y, line.y1, line.y2});
    max_y = std::max({max_y, line.y1, line.y2});
  }
  EXPECT_NEAR((min_y + max_y) / 2, 185 * 0.41, 1.0);
}

// Checks, at every another-date question, that the screen is the one of the
// first pass, and forgets the logs so that the run keeps no growing record.
class PassCheckingConsole : public MemoryConsole {
 public:
  using MemoryConsole::MemoryConsole;
  std::string input_text(std::string_view prompt) override {
    if (prompt == kAnotherDate) {
      ++passes;
      const std::string rows = report_rows(*this);
      if (first_rows.empty()) {
        first_rows = rows;
        first_lines = lines().size();
      } else if (rows != first_rows || lines().size() != first_lines) {
        ++differing_passes;
      }
      clear_logs();
      if (passes == 10) heap_at_pass_10 = mallinfo2().uordblks;
      heap_at_last_pass = mallinfo2().uordblks;
    }
    return MemoryConsole::input_text(prompt);
  }
  int passes = 0;
  int differing_passes = 0;
  std::string first_rows;
  std::size_t first_lines = 0;
  std::size_t heap_at_pass_10 = 0;
  std::size_t heap_at_last_pass = 0;
};

TEST_F(ProgramTest, FiveHundredPassesBehaveLikeTheFirst) {
  write_settings(kSettingsFile);
  std::vector<std::string> answers = {"", ""};
  constexpr int kPasses = 500;
  for (int i = 0; i < kPasses; ++i) {
    answers.insert(answers.end(), {"", "", i + 1 < kPasses ? "Y" : "N"});
  }
  PassCheckingConsole console(answers);
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), 0);
  EXPECT_EQ(console.passes, kPasses);
  EXPECT_EQ(console.differing_passes, 0);
  EXPECT_NE(console.first_rows.find("Central meridian: 171.12"), std::string::npos);
  EXPECT_NE(console.first_rows.find("CIMMERIUM MARE AND ELYSIUM"), std::string::npos);
  EXPECT_EQ(clock.date_reads(), kPasses);
  // Flat memory: nothing accumulates from pass to pass.
  EXPECT_LE(console.heap_at_last_pass, console.heap_at_pass_10 + 64 * 1024);
}

TEST_F(ProgramTest, ModeTwoFailingIsNotCaught) {
  // A console on which no mode can be set at all.
  class NoScreen : public MemoryConsole {
   public:
    using MemoryConsole::MemoryConsole;
    void set_display_mode(int mode) override {
      if (mode == kModeEga) throw DisplayModeUnavailable("Illegal function call");
      throw ProgramError("Illegal function call");
    }
  } console;
  FixedClock clock("11-27-1990", "00:00:00");
  EXPECT_EQ(run(console, clock), -1);
  EXPECT_EQ(failure_, "Illegal function call");
}

}  // namespace
}  // namespace mars
