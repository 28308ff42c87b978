// The settings at start-up: the file read and shown, accepted or refused, and
// the dialogue that writes a new file, through the in-memory console and a
// scratch folder.
#include "config/settings_dialogue.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/program_error.hpp"
#include "doubles/memory_console.hpp"
#include "support/scratch_folder.hpp"

namespace mars {
namespace {

namespace fs = std::filesystem;

const std::string kWrittenHeader = "Configuration file for Mars Ephemeris";

// Row 1..25 of a screen as MemoryConsole::screens() gives it.
std::string screen_row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 1; r <= row; ++r) std::getline(in, line);
  return line;
}

void expect_rows(const std::string& screen, int first_row, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    EXPECT_EQ(screen_row(screen, row), rows[i]) << "row " << row;
  }
}

// The rows of the values shown from a file, from the header row on.
std::vector<std::string> shown_values(const std::string& header, const std::string& et,
                                      const std::string& zone, const std::string& lat,
                                      const std::string& lon, const std::string& flat) {
  return {
      "Data read from Mars.Cfg, " + header,
      "",
      "Ephemeris Time - Universal Time",
      "Enter difference in seconds = " + et,
      "",
      "Time Zone (EDT = 4, EST = 5)",
      "Enter Time Zone = " + zone,
      "",
      "Latitude Grid Interval = " + lat,
      "Longitude Grid Interval = " + lon,
      "",
      "Flattening Factor = (EGA ~ .71, CGA ~ .41) = " + flat,
      "",
  };
}

// A row as shown, without trailing blanks.
std::string shown_row(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The rows of the dialogue with the answers as typed, from its empty row on.
std::vector<std::string> dialogue_rows(const std::vector<std::string>& typed) {
  return {
      "",
      "Ephemeris Time - Universal Time (1990 value 57 seconds)",
      shown_row("Enter difference in seconds ? " + typed.at(0)),
      "Time Zone (EDT = 4, EST = 5)",
      shown_row("Enter Time Zone? " + typed.at(1)),
      shown_row("Latitude Grid Interval? " + typed.at(2)),
      shown_row("Longitude Grid Interval ? " + typed.at(3)),
      "",
      shown_row("Flattening Factor (Try for EGA Screen .73, CGA .41) = ? " + typed.at(4)),
  };
}

class SettingsDialogueTest : public ::testing::Test {
 protected:
  void write_file(const std::string& name, const std::string& bytes) {
    scratch_.write(name, bytes);
  }
  std::string file_bytes(const std::string& name) const { return scratch_.read(name); }
  std::vector<std::string> entries() const { return scratch_.entries(); }

  test::ScratchFolder scratch_{"settings-dialogue"};
  fs::path dir_ = scratch_.path();
};

TEST_F(SettingsDialogueTest, WithoutAFileTheDialogueWritesTheDefaults) {
  for (const bool cga : {false, true}) {
    SCOPED_TRACE(cga ? "CGA fallback" : "EGA");
    fs::remove(dir_ / "Mars.Cfg");
    MemoryConsole console({"", "", "", "", ""});
    SettingsFolder folder(dir_);
    EXPECT_EQ(load_settings(console, folder, cga), std::nullopt);
    EXPECT_EQ(file_bytes("Mars.Cfg"),
              kWrittenHeader + "\r\n.57\r\n5\r\n15\r\n15\r\n" + (cga ? ".41" : ".73") + "\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"Mars.Cfg"});
    EXPECT_EQ(console.answers_left(), 0u);

    // Cleared at the start, after the failed read, and after the dialogue.
    const std::vector<std::string> screens = console.screens();
    ASSERT_EQ(screens.size(), 4u);
    expect_rows(screens[2], 1,
                {"     Mars.Cfg not found, or corrupt, enter data for new .cfg file"});
    expect_rows(screens[2], 2, dialogue_rows({"", "", "", "", ""}));
    EXPECT_EQ(screen_row(screens[2], 11), "");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(console.row_text(row), "") << "row " << row;
  }
}

TEST_F(SettingsDialogueTest, AnswersAreWrittenAsTheLineInputDeliversThem) {
  const std::vector<std::string> answers = {"  57  ", "4", "\"1,5\"", "   ", "0.5E0"};
  MemoryConsole console(answers);
  SettingsFolder folder(dir_);
  EXPECT_EQ(load_settings(console, folder, false), std::nullopt);
  // Blanks are trimmed, quotes taken off, and an all-blank answer is empty.
  EXPECT_EQ(file_bytes("Mars.Cfg"), kWrittenHeader + "\r\n57\r\n4\r\n1,5\r\n15\r\n0.5E0\r\n");
  expect_rows(console.screens()[2], 2, dialogue_rows(answers));
}

TEST_F(SettingsDialogueTest, AcceptedValuesAreShownAndConverted) {
  write_file("MARS.CFG", kWrittenHeader + "\r\n  .57  \r\n5\r\n15\r\n10\r\n.73\r\n");
  const char* accepting[] = {"", "y", "Y", "x", "no", "NO"};
  for (const char* answer : accepting) {
    SCOPED_TRACE(answer);
    MemoryConsole console({answer});
    SettingsFolder folder(dir_);
    const std::optional<Settings> s = load_settings(console, folder, false);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->header_line, kWrittenHeader);
    EXPECT_EQ(s->et_minus_ut_text, ".57");
    EXPECT_EQ(s->time_zone_text, "5");
    EXPECT_EQ(s->latitude_step_text, "15");
    EXPECT_EQ(s->longitude_step_text, "10");
    EXPECT_EQ(s->flattening_text, ".73");
    EXPECT_EQ(s->time_zone_hours, 5);
    EXPECT_EQ(s->latitude_step_degrees, 15);
    EXPECT_EQ(s->longitude_step_degrees, 10);
    EXPECT_EQ(s->flattening, 0.73);
    EXPECT_EQ(s->et_minus_ut_seconds, 0);  // the driver converts it at every pass

    const std::vector<std::string> screens = console.screens();
    ASSERT_EQ(screens.size(), 2u);  // cleared once; the values stay on the screen
    expect_rows(screens[1], 1, shown_values(kWrittenHeader, ".57", "5", "15", "10", ".73"));
    EXPECT_EQ(console.row_text(14),
              shown_row(std::string("Run with these values (Y/n) ? ") + answer));
    // The label of row 3 ends in a blank that was printed.
    EXPECT_TRUE(console.screen().cell(3, 32).has_character);
    EXPECT_EQ(console.screen().cell(3, 32).character, ' ');
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"MARS.CFG"});
}

TEST_F(SettingsDialogueTest, LettersWhereANumberBelongsConvertToZero) {
  write_file("Mars.Cfg", "H\r\n.57\r\nEST\r\nx\r\n15\r\n.73\r\n");
  MemoryConsole console({""});
  SettingsFolder folder(dir_);
  const std::optional<Settings> s = load_settings(console, folder, false);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->time_zone_text, "EST");
  EXPECT_EQ(s->time_zone_hours, 0);
  EXPECT_EQ(s->latitude_step_degrees, 0);
}

TEST_F(SettingsDialogueTest, RefusingRunsTheDialogueBelowTheValuesAndReplacesTheFile) {
  for (const char* refusal : {"n", "N"}) {
    SCOPED_TRACE(refusal);
    write_file("MARS.CFG", "Old settings\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    MemoryConsole console({refusal, "57", "", "10", "", ""});
    SettingsFolder folder(dir_);
    EXPECT_EQ(load_settings(console, folder, true), std::nullopt);
    // Replaced under its own name: no second file beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{"MARS.CFG"});
    EXPECT_EQ(file_bytes("MARS.CFG"), kWrittenHeader + "\r\n57\r\n5\r\n10\r\n15\r\n.41\r\n");

    const std::vector<std::string> screens = console.screens();
    ASSERT_EQ(screens.size(), 3u);  // the start, the end of the dialogue, now
    expect_rows(screens[1], 1, shown_values("Old settings", "1", "2", "3", "4", "5"));
    EXPECT_EQ(screen_row(screens[1], 14), std::string("Run with these values (Y/n) ? ") + refusal);
    expect_rows(screens[1], 15, dialogue_rows({"57", "", "10", "", ""}));
  }
}

TEST_F(SettingsDialogueTest, AFileThatEndsTooSoonCountsAsMissing) {
  const struct {
    const char* name;
    std::string bytes;
    std::string header_row;  // shown before the items are read, "" when none
  } cases[] = {
      {"empty file", "", ""},
      {"Ctrl-Z only", "\x1a", ""},
      {"five lines only", "H\r\n.57\r\n5\r\n15\r\n15\r\n", "Data read from Mars.Cfg, H"},
      {"last line of blanks", "H\r\n.57\r\n5\r\n15\r\n15\r\n    ", "Data read from Mars.Cfg, H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("mars.cfg", c.bytes);
    MemoryConsole console({"", "", "", "", ""});
    SettingsFolder folder(dir_);
    EXPECT_EQ(load_settings(console, folder, false), std::nullopt);
    const std::vector<std::string> screens = console.screens();
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screen_row(screens[1], 1), c.header_row);
    EXPECT_EQ(screen_row(screens[2], 1),
              "     Mars.Cfg not found, or corrupt, enter data for new .cfg file");
    EXPECT_EQ(entries(), std::vector<std::string>{"mars.cfg"});
    EXPECT_EQ(file_bytes("mars.cfg"), kWrittenHeader + "\r\n.57\r\n5\r\n15\r\n15\r\n.73\r\n");
  }
}

TEST_F(SettingsDialogueTest, AnInterruptedDialogueLeavesTheOldFile) {
  const std::string old = "H\r\n.57\r\n5\r\n15\r\n15\r\n";  // short: the dialogue follows
  write_file("Mars.Cfg", old);
  MemoryConsole console({"1", "2"});
  SettingsFolder folder(dir_);
  try {
    load_settings(console, folder, false);
    ADD_FAILURE() << "the input did not run out";
  } catch (const ProgramError& e) {
    EXPECT_EQ(std::string(e.what()), "Input past end");
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"Mars.Cfg"});
  EXPECT_EQ(file_bytes("Mars.Cfg"), old);
}

TEST_F(SettingsDialogueTest, ADirectoryNamedLikeTheFileEndsBeforeAnyQuestion) {
  fs::create_directory(dir_ / "Mars.Cfg");
  MemoryConsole console({"", "", "", "", ""});
  SettingsFolder folder(dir_);
  try {
    load_settings(console, folder, false);
    ADD_FAILURE() << "no failure";
  } catch (const ProgramError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write settings file Mars.Cfg: Is a directory");
  }
  EXPECT_EQ(console.answers_left(), 5u);
  EXPECT_EQ(entries(), std::vector<std::string>{"Mars.Cfg"});
  EXPECT_TRUE(fs::is_directory(dir_ / "Mars.Cfg"));
}

TEST_F(SettingsDialogueTest, TheFileWrittenIsTheFileReadNext) {
  MemoryConsole console({"57", "-1", "30", "20", ".5", ""});
  SettingsFolder folder(dir_);
  ASSERT_EQ(load_settings(console, folder, false), std::nullopt);
  const std::optional<Settings> s = load_settings(console, folder, false);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->header_line, kWrittenHeader);
  EXPECT_EQ(s->et_minus_ut_text, "57");
  EXPECT_EQ(s->time_zone_hours, -1);
  EXPECT_EQ(s->latitude_step_degrees, 30);
  EXPECT_EQ(s->longitude_step_degrees, 20);
  EXPECT_EQ(s->flattening, 0.5);
}

}  // namespace
}  // namespace mars
