// Whole runs through the script front end around the settings file: the
// first run without one, accepting and refusing the values shown, awkward
// files, names in any case, and the ways the dialogue can fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/whole_run.hpp"

namespace mars::e2e {
namespace {

using namespace std::string_literals;

// Rows 1 to 7 of the introductory screen: the title at column 25, the credit
// lines where they belong (their wording is free), the blank rows between.
void expect_introduction(const Screen& screen, const std::string& answer) {
  EXPECT_EQ(row_of(screen, 1), std::string(24, ' ') + "PHYSICAL EPHEMERIS OF MARS");
  EXPECT_EQ(row_of(screen, 2), "");
  EXPECT_EQ(row_of(screen, 3).find_first_not_of(' '), 22u) << row_of(screen, 3);
  EXPECT_EQ(row_of(screen, 4), "");
  EXPECT_EQ(row_of(screen, 5).find_first_not_of(' '), 4u) << row_of(screen, 5);
  EXPECT_EQ(row_of(screen, 6).find_first_not_of(' '), 1u) << row_of(screen, 6);
  EXPECT_EQ(row_of(screen, 7).find_first_not_of(' '), 1u) << row_of(screen, 7);
  for (int row = 1; row <= 7; ++row) EXPECT_LE(cells(row_of(screen, row)).size(), 80u) << row;
  std::vector<std::string> rest = introduction_rows_8_to_20(answer);
  rest.resize(18);  // rows 21 to 25 empty
  EXPECT_EQ(picture(screen, 8, 25), picture(rest));
}

// The file the dialogue writes for five answers as delivered.
std::string written_file(const std::vector<std::string>& lines_2_to_6) {
  return settings_file(lines_2_to_6.at(0), lines_2_to_6.at(1), lines_2_to_6.at(2),
                       lines_2_to_6.at(3), lines_2_to_6.at(4));
}

std::vector<std::string> with_header(const std::vector<std::string>& items) {
  std::vector<std::string> texts = {kHeader};
  texts.insert(texts.end(), items.begin(), items.end());
  return texts;
}

// Continue, the five answers typed, continue after the restart, accept the
// values read back, take the system date and time, and end.
TEST(FirstRun, DialogueWritesTheFileAndTheProgramStartsAgain) {
  const struct {
    const char* name;
    std::vector<std::string> typed;      // the five lines typed in the dialogue
    std::vector<std::string> file;       // lines 2 to 6 of the file written
    std::vector<std::string> read_back;  // the five values shown after the restart
  } kCases[] = {
      {"every answer empty takes its default",
       {"", "", "", "", ""},
       {".57", "5", "15", "15", ".73"},
       {".57", "5", "15", "15", ".73"}},
      {"answers of blanks only take the default",
       {"   ", " ", "  ", "     ", " "},
       {".57", "5", "15", "15", ".73"},
       {".57", "5", "15", "15", ".73"}},
      {"answers go to the file as the line input delivers them",
       {"57", "EST", "10", "-30", "  .5  "},
       {"57", "EST", "10", "-30", ".5"},
       {"57", "EST", "10", "-30", ".5"}},
      {"a quoted answer keeps its blanks in the file, the reader trims them",
       {"\" 57 \"", "\"4,5\"", "0", "0", "1"},
       {" 57 ", "4,5", "0", "0", "1"},
       // "4,5" written unquoted reads as two items; the rest move up a line.
       {"57", "4", "5", "0", "0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<std::string> answers = {""};
    answers.insert(answers.end(), c.typed.begin(), c.typed.end());
    answers.insert(answers.end(), {"", "", "y", "y", "n"});
    const RunResult run = run_script(folder, lines(answers));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");

    ASSERT_FALSE(run.screens.empty());
    expect_introduction(run.screens[0], "");

    const int dialogue = find_screen(run.screens, kNotFoundRow);
    ASSERT_GE(dialogue, 0) << run.out;
    std::vector<std::string> expected = {kNotFoundRow};
    const std::vector<std::string> asked = dialogue_rows(c.typed);
    expected.insert(expected.end(), asked.begin(), asked.end());
    expected.resize(kRows);
    EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(dialogue)], 1, kRows),
              picture(expected));

    EXPECT_EQ(folder.read("Mars.Cfg"), written_file(c.file));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});

    // The restart: the introduction and its question again, then the new
    // file read and shown.
    const int again = find_screen(run.screens, "DO YOU WANT TO CONTINUE", dialogue + 1);
    ASSERT_GT(again, dialogue);
    expect_introduction(run.screens[static_cast<std::size_t>(again)], "");
    const int shown = find_screen(run.screens, "Data read from Mars.Cfg", again + 1);
    ASSERT_GT(shown, again);
    EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, 14),
              picture(settings_display_rows(with_header(c.read_back), "")));
    EXPECT_EQ(count_screens(run.screens, "DO YOU WANT TO CONTINUE"), 2);
  }
}

TEST(FirstRun, NoAnswerAtTheContinueQuestionLeavesNoFile) {
  for (const char* answer : {"n", "N"}) {
    SCOPED_TRACE(answer);
    ScratchFolder folder;
    const RunResult run = run_script(folder, lines({answer}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.screens.size(), 1u) << run.out;
    expect_introduction(run.screens[0], answer);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  }
}

const std::string kFile = settings_file("57", "0", "15", "30", ".73");

// A file that ends too early, so that the dialogue starts at once.
std::string short_file() { return std::string(kHeader) + "\r\n57\r\n"; }
const std::vector<std::string> kFileTexts = {kHeader, "57", "0", "15", "30", ".73"};

TEST(RunWithTheseValues, EveryAnswerButNAcceptsTheValues) {
  for (const char* answer : {"", "y", "Y", "yes", "no", "x"}) {
    SCOPED_TRACE(answer);
    ScratchFolder folder;
    folder.write("Mars.Cfg", kFile);
    const RunResult run = run_script(folder, lines({"", answer, "y", "y", "n"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const int shown = find_screen(run.screens, "Data read from Mars.Cfg");
    ASSERT_GE(shown, 0) << run.out;
    std::vector<std::string> expected = settings_display_rows(kFileTexts, answer);
    expected.resize(kRows);
    EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, kRows), picture(expected));
    // The next screen is the date question of the first pass.
    ASSERT_GT(run.screens.size(), static_cast<std::size_t>(shown + 1));
    EXPECT_EQ(row_of(run.screens[static_cast<std::size_t>(shown + 1)], 3).substr(0, 13),
              "Current Date ");
    EXPECT_EQ(count_screens(run.screens, "Ephemeris Time - Universal Time (1990"), 0);
    EXPECT_EQ(folder.read("Mars.Cfg"), kFile);
  }
}

TEST(RunWithTheseValues, NStartsTheDialogueBelowTheValuesShown) {
  for (const char* answer : {"n", "N"}) {
    SCOPED_TRACE(answer);
    ScratchFolder folder;
    folder.write("Mars.Cfg", kFile);
    const std::vector<std::string> typed = {".57", "4", "10", "20", ".71"};
    std::vector<std::string> input = {"", answer};
    input.insert(input.end(), typed.begin(), typed.end());
    input.insert(input.end(), {"", ""});  // continue after the restart, accept
    input.insert(input.end(), {"y", "y", "n"});
    const RunResult run = run_script(folder, lines(input));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");

    const int shown = find_screen(run.screens, "Data read from Mars.Cfg");
    ASSERT_GE(shown, 0) << run.out;
    std::vector<std::string> expected = settings_display_rows(kFileTexts, answer);
    const std::vector<std::string> asked = dialogue_rows(typed);
    expected.insert(expected.end(), asked.begin(), asked.end());
    expected.resize(kRows);
    EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, kRows), picture(expected));
    EXPECT_EQ(count_screens(run.screens, "not found"), 0);

    EXPECT_EQ(folder.read("Mars.Cfg"), written_file(typed));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
    // After the restart the new values are read and shown.
    const int again = find_screen(run.screens, "Data read from Mars.Cfg", shown + 1);
    ASSERT_GT(again, shown);
    EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(again)], 1, 14),
              picture(settings_display_rows(with_header(typed), "")));
  }
}

// Files as they may be found: how each reads, or that it counts as missing.
TEST(AwkwardSettingsFile, ReadByTheRulesOrReplacedByTheDialogue) {
  std::string binary;  // every byte but CR and Ctrl-Z, so the header never ends
  for (int i = 0; i < 4096; ++i) {
    const char b = static_cast<char>((i * 37 + 11) % 256);
    if (b != '\r' && b != 26) binary.push_back(b);
  }
  const std::string six_lines = settings_file(".57", "5", "15", "15", ".73");
  const struct {
    const char* name;
    std::string bytes;
    std::optional<std::vector<std::string>> shown;  // header and five values; nullopt: not found
  } kCases[] = {
      {"empty file", "", std::nullopt},
      {"header only", "Configuration file for Mars Ephemeris\r\n", std::nullopt},
      {"five lines, the flattening missing", six_lines.substr(0, six_lines.rfind(".73")),
       std::nullopt},
      {"lines ended by LF alone: all one header line", "H\n.57\n5\n15\n15\n.73\n", std::nullopt},
      {"Ctrl-Z ends the file before the last item", "H\r\n.57\r\n5\r\n15\r\n15\x1a\r\n.73\r\n",
       std::nullopt},
      {"binary bytes without a CR", binary, std::nullopt},
      {"a header of 10,000 bytes is too long to be a line",
       std::string(10000, 'H') + "\r\n.57\r\n5\r\n15\r\n15\r\n.73\r\n", std::nullopt},
      {"last line without its line end", "H\r\n.57\r\n5\r\n15\r\n15\r\n.73",
       std::vector<std::string>{"H", ".57", "5", "15", "15", ".73"}},
      {"blanks around the values are dropped",
       "H\r\n  .57  \r\n \t5\r\n15   \r\n   15\r\n .73 \r\n",
       std::vector<std::string>{"H", ".57", "5", "15", "15", ".73"}},
      {"empty lines give empty values", "\r\n\r\n\r\n\r\n\r\n\r\n",
       std::vector<std::string>{"", "", "", "", "", ""}},
      {"a comma splits a line and the later values move up",
       "H\r\n57,5\r\n15\r\n15\r\n.73\r\n.41\r\n",
       std::vector<std::string>{"H", "57", "5", "15", "15", ".73"}},
      {"commas and quotes in the header stay", "\"Mars\", \"1990\",,\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
       std::vector<std::string>{"\"Mars\", \"1990\",,", "1", "2", "3", "4", "5"}},
      {"quoted values: a comma inside, blanks kept, one comma after, an unclosed quote",
       "H\r\n\"5,7\"\r\n\" 4 \"\r\n\"15\"   ,\"30\"\r\n\".73\r\n",
       std::vector<std::string>{"H", "5,7", " 4 ", "15", "30", ".73"}},
      {"a row of commas gives empty values", "H\r\n,,,,\r\n",
       std::vector<std::string>{"H", "", "", "", "", ""}},
      {"a lone LF inside a value is dropped", "H\r\n.5\n7\r\n5\r\n15\r\n15\r\n.73\r\n",
       std::vector<std::string>{"H", ".57", "5", "15", "15", ".73"}},
      {"letters where numbers belong are shown as they are", "H\r\nabc\r\nEST\r\nx\r\ny\r\nz\r\n",
       std::vector<std::string>{"H", "abc", "EST", "x", "y", "z"}},
      {"bytes above 127 are shown as code page 437 glyphs",
       "\xE3r\xFD\r\n57\xF8\r\n5\r\n15\r\n15\r\n.73\r\n",
       std::vector<std::string>{"\u03C0r\u00B2", "57\u00B0", "5", "15", "15", ".73"}},
      {"a huge file: only the first six lines are looked at",
       six_lines + std::string(4 << 20, 'x') + binary,
       std::vector<std::string>{kHeader, ".57", "5", "15", "15", ".73"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Mars.Cfg", c.bytes);
    if (c.shown) {
      // Accept, take the system date and time, and end after the pass.
      const RunResult run = run_script(folder, lines({"", "", "y", "y", "n"}));
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      const int shown = find_screen(run.screens, "Data read from Mars.Cfg");
      ASSERT_GE(shown, 0) << run.out;
      EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, 14),
                picture(settings_display_rows(*c.shown, "")));
      EXPECT_EQ(count_screens(run.screens, "PROMINENT FEATURE AT MERIDIAN:"), 1);
      EXPECT_TRUE(folder.read("Mars.Cfg") == c.bytes);  // never rewritten
    } else {
      // The not-found row and the dialogue; Enter everywhere, then end at the
      // continue question after the restart.
      const RunResult run = run_script(folder, lines({"", "", "", "", "", "", "N"}));
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      // A header that could be read is shown before the items fail; the
      // values are never offered.
      EXPECT_EQ(count_screens(run.screens, "Run with these values"), 0);
      const int dialogue = find_screen(run.screens, kNotFoundRow);
      ASSERT_GE(dialogue, 0) << run.out;
      std::vector<std::string> expected = {kNotFoundRow};
      const std::vector<std::string> asked = dialogue_rows({"", "", "", "", ""});
      expected.insert(expected.end(), asked.begin(), asked.end());
      EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(dialogue)], 1, 10), picture(expected));
      EXPECT_EQ(folder.read("Mars.Cfg"), six_lines);
      EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
    }
  }
}

// The file is found under any spelling of its name; the dialogue replaces
// that same file instead of creating "Mars.Cfg" beside it.
// The settings of the file found are shown, refused, and five new values
// answered; the run ends normally.
const std::vector<std::string> kRewritten = {"1", "2", "3", "4", "5"};

void rewrite_found_file(const ScratchFolder& folder) {
  std::vector<std::string> input = {"", "n"};
  input.insert(input.end(), kRewritten.begin(), kRewritten.end());
  input.push_back("N");
  const RunResult run = run_script(folder, lines(input));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const int shown = find_screen(run.screens, "Data read from Mars.Cfg");
  ASSERT_GE(shown, 0) << run.out;
  EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, 14),
            picture(settings_display_rows(kFileTexts, "n")));
}

TEST(SettingsFileName, MatchedWithoutRegardToCase) {
  for (const char* name : {"MARS.CFG", "mars.cfg", "mArS.cFg"}) {
    SCOPED_TRACE(name);
    ScratchFolder folder;
    folder.write(name, kFile);
    rewrite_found_file(folder);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
    EXPECT_EQ(folder.read(name), written_file(kRewritten));
  }
}

TEST(SettingsFileName, TheExactSpellingWinsOverAnotherCase) {
  ScratchFolder folder;
  const std::string other = settings_file("1", "1", "1", "1", "1");
  folder.write("MARS.CFG", other);
  folder.write("Mars.Cfg", kFile);
  const std::vector<std::string> typed = {"2", "2", "2", "2", "2"};
  std::vector<std::string> input = {"", "n"};
  input.insert(input.end(), typed.begin(), typed.end());
  input.push_back("N");
  const RunResult run = run_script(folder, lines(input));
  EXPECT_EQ(run.status, 0);
  const int shown = find_screen(run.screens, "Data read from Mars.Cfg");
  ASSERT_GE(shown, 0) << run.out;
  EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, 14),
            picture(settings_display_rows(kFileTexts, "n")));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"MARS.CFG", "Mars.Cfg"}));
  EXPECT_EQ(folder.read("Mars.Cfg"), written_file(typed));
  EXPECT_EQ(folder.read("MARS.CFG"), other);
}

// The input ends before the dialogue has its five answers: the program ends
// with the error report, and the file found before is as it was, with no
// temporary file beside it.
TEST(InterruptedDialogue, LeavesTheOldFileAsItWas) {
  const std::string short_file = "Configuration file for Mars Ephemeris\r\n57\r\n0\r\n";
  const struct {
    const char* name;
    std::optional<std::string> old_file;  // nullopt: none
    std::vector<std::string> input;
  } kCases[] = {
      {"refused, no answer", kFile, {"", "n"}},
      {"refused, two answers", kFile, {"", "n", "1", "2"}},
      {"refused, four answers", kFile, {"", "N", "1", "2", "3", "4"}},
      {"short file, three answers", short_file, {"", "1", "2", "3"}},
      {"no file, four answers", std::nullopt, {"", "1", "2", "3", "4"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.old_file) folder.write("Mars.Cfg", *c.old_file);
    const RunResult run = run_script(folder, lines(c.input));
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, kErrorPrefix + "Input past end\n"s);
    if (c.old_file) {
      EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
      EXPECT_EQ(folder.read("Mars.Cfg"), *c.old_file);
    } else {
      EXPECT_EQ(folder.entries(), std::vector<std::string>{});
    }
  }
}

// The dialogue cannot write the file: an error report naming it, status 255,
// and what was there before is intact.
TEST(UnwritableSettingsFile, DirectoryInPlaceOfTheFile) {
  for (const char* name : {"Mars.Cfg"}) {
    SCOPED_TRACE(name);
    ScratchFolder folder;
    fs::create_directory(folder.path() / name);
    folder.write(std::string(name) + "/kept", "inside");
    const RunResult run = run_script(folder, lines({"", "", "", "", "", ""}));
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err.rfind(kErrorPrefix, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    // Opening the file for writing comes before the first question.
    ASSERT_FALSE(run.screens.empty());
    EXPECT_EQ(picture(run.screens.back(), 1, 3), picture({kNotFoundRow, "", ""}));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
    EXPECT_TRUE(fs::is_directory(folder.path() / name));
    EXPECT_EQ(folder.read(std::string(name) + "/kept"), "inside");
  }
}

// A file-size limit of 0 makes every write to a file fail (for root as
// well). The program ignores SIGXFSZ itself, so the write reports EFBIG
// instead of killing it, whether or not it was ignored on entry, and the
// temporary file goes.
TEST(UnwritableSettingsFile, WriteFailsAfterTheFileWasFound) {
  for (const char* limit : {"trap '' XFSZ; ulimit -f 0; exec \"$0\"", "ulimit -f 0; exec \"$0\""}) {
    SCOPED_TRACE(limit);
    ScratchFolder folder;
    folder.write("Mars.Cfg", kFile);
    const std::vector<std::string> wrapper = {"/bin/sh", "-c", limit};
    const RunResult run =
        run_script(folder, lines({"", "n", "1", "2", "3", "4", "5", ""}), {}, wrapper);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err.rfind(kErrorPrefix, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Mars.Cfg"), std::string::npos) << run.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
    EXPECT_EQ(folder.read("Mars.Cfg"), kFile);
  }
  // With standard error a file under the same limit the report cannot be
  // written either: the status still says it failed, no signal kills it.
  ScratchFolder folder;
  folder.write("Mars.Cfg", kFile);
  const std::vector<std::string> wrapper = {"/bin/sh", "-c",
                                            "ulimit -f 0; exec \"$0\" 2>report.txt"};
  const RunResult run =
      run_script(folder, lines({"", "n", "1", "2", "3", "4", "5", ""}), {}, wrapper);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(folder.read("Mars.Cfg"), kFile);
}

// The dialogue run as "nobody" (the tests run as root here) in a folder of
// root's: the file is replaced where it can be, rewritten in place where only
// the file itself may be written, and where nothing can be written the
// program says so before the first question.
class SettingsAsAnotherUser : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as nobody";
    if (!on_path("setpriv")) GTEST_SKIP() << "setpriv (util-linux) is not installed";
  }
  // Runs as nobody, with `folder` given mode `folder_mode`.
  RunResult run_as_nobody(const ScratchFolder& folder, mode_t folder_mode,
                          const std::vector<std::string>& answers) {
    chmod(folder.path().c_str(), folder_mode);
    const RunResult run =
        run_script(folder, lines(answers), {},
                   {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    chmod(folder.path().c_str(), 0700);
    return run;
  }
};

TEST_F(SettingsAsAnotherUser, AWritableFileIsRewrittenInPlaceWhenItCannotBeReplaced) {
  const struct {
    const char* name;
    mode_t folder_mode;
  } kCases[] = {
      {"a folder where nobody may create files", 0755},
      {"a sticky folder, like /tmp", 01777},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Mars.Cfg", kFile);
    chmod((folder.path() / "Mars.Cfg").c_str(), 0666);
    const std::vector<std::string> typed = {"1", "2", "3", "4", "5"};
    std::vector<std::string> input = {"", "n"};
    input.insert(input.end(), typed.begin(), typed.end());
    input.push_back("N");
    const RunResult run = run_as_nobody(folder, c.folder_mode, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.read("Mars.Cfg"), written_file(typed));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
    struct stat status;
    ASSERT_EQ(stat((folder.path() / "Mars.Cfg").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u) << "the same file, still root's";
    EXPECT_EQ(status.st_mode & 0777, 0666u);
  }
}

TEST_F(SettingsAsAnotherUser, NothingWritableIsSaidBeforeTheFirstQuestion) {
  const struct {
    const char* name;
    std::optional<mode_t> file;  // Mars.Cfg of root, nullopt: none
    std::string fault;           // what the report names after "Cannot write settings file "
  } kCases[] = {
      {"no file, a folder where nobody may create files", std::nullopt,
       "Mars.Cfg: cannot create a file in folder <dir>: Permission denied"},
      {"a read-only file", 0644, "Mars.Cfg: Permission denied"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.file) {
      folder.write("Mars.Cfg", short_file());
      chmod((folder.path() / "Mars.Cfg").c_str(), *c.file);
    }
    const RunResult run = run_as_nobody(folder, 0755, {"", "1", "2", "3", "4", "5", "N"});
    std::string fault = c.fault;
    if (fault.find("<dir>") != std::string::npos) {
      fault.replace(fault.find("<dir>"), 5, folder.path().string());
    }
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, kErrorPrefix + "Cannot write settings file "s + fault + "\n");
    ASSERT_FALSE(run.screens.empty());
    EXPECT_EQ(picture(run.screens.back(), 1, 3), picture({kNotFoundRow, "", ""}))
        << "no question asked";
    EXPECT_EQ(folder.entries(),
              c.file ? std::vector<std::string>{"Mars.Cfg"} : std::vector<std::string>{});
  }
}

TEST(UnwritableSettingsFile, ReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  ScratchFolder folder;
  folder.write("Mars.Cfg", kFile);
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const RunResult run = run_script(folder, lines({"", "n", "1", "2", "3", "4", "5", ""}));
  chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err.rfind(kErrorPrefix, 0), 0u) << run.err;
  EXPECT_NE(run.err.find("Mars.Cfg"), std::string::npos) << run.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
  EXPECT_EQ(folder.read("Mars.Cfg"), kFile);
}

// Only regular files (and links, below) match the name: a folder or a pipe
// named like the settings file in another case is passed over, for reading
// and for the file the dialogue writes.
TEST(SettingsFileName, FoldersAndPipesArePassedOver) {
  ScratchFolder folder;
  fs::create_directory(folder.path() / "MARS.CFG");
  folder.write("MARS.CFG/kept", "inside");
  ASSERT_EQ(mkfifo((folder.path() / "MARS.cfg").c_str(), 0644), 0);
  folder.write("mars.cfg", kFile);
  rewrite_found_file(folder);
  EXPECT_EQ(folder.read("mars.cfg"), written_file(kRewritten));
  EXPECT_EQ(folder.read("MARS.CFG/kept"), "inside");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"MARS.CFG", "MARS.cfg", "mars.cfg"}));

  // Without the file, the folder alone does not stop the dialogue.
  fs::remove(folder.path() / "mars.cfg");
  const RunResult again = run_script(folder, lines({"", "", "", "", "", "", "N"}));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(folder.read("Mars.Cfg"), settings_file(".57", "5", "15", "15", ".73"));
}

// A settings file that is a symbolic link: read through, and the file it
// names replaced, when the link and that file are the user's own; else the
// link reads as no file (nothing of what it names is shown) and the dialogue
// replaces the link itself.
TEST(SettingsFileLink, FollowedOnlyWhenTheLinkAndItsFileAreTheUsers) {
  const std::string secret = "aws_secret_access_key = wJalrXUtnFEMI\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own link" : "another user's link");
    if (!own && geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    ScratchFolder folder;
    fs::create_directory(folder.path() / "private");
    folder.write("private/credentials", secret);
    fs::create_symlink(folder.path() / "private/credentials", folder.path() / "Mars.Cfg");
    if (!own) {
      ASSERT_EQ(lchown((folder.path() / "Mars.Cfg").c_str(), 65534, 65534), 0);
    }
    const std::vector<std::string> typed = {"1", "2", "3", "4", "5"};
    std::vector<std::string> input = {""};
    if (own) input.push_back("n");
    input.insert(input.end(), typed.begin(), typed.end());
    input.push_back("N");
    const RunResult run = run_script(folder, lines(input));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("wJalrXUtnFEMI") != std::string::npos, own) << run.out;
    EXPECT_EQ(count_screens(run.screens, "not found, or corrupt"), own ? 0 : 1);
    if (own) {
      EXPECT_TRUE(fs::is_symlink(folder.path() / "Mars.Cfg"));
      EXPECT_EQ(folder.read("private/credentials"), written_file(typed));
      EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Mars.Cfg", "private"}));
    } else {
      EXPECT_FALSE(fs::is_symlink(folder.path() / "Mars.Cfg"));
      EXPECT_EQ(folder.read("Mars.Cfg"), written_file(typed));
      EXPECT_EQ(folder.read("private/credentials"), secret);
    }
  }
}

// A temporary file left by a process killed outright (SIGKILL) is removed
// at the next start; one of a live process stays.
TEST(StaleTemporaryFile, RemovedAtTheNextStart) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // its process id now belongs to no process
  ScratchFolder folder;
  folder.write("Mars.Cfg", kFile);
  const std::string stale = ".Mars.Cfg." + std::to_string(child) + ".0.tmp";
  const std::string live = ".Mars.Cfg." + std::to_string(getpid()) + ".0.tmp";
  folder.write(stale, "Configuration file for Mars Ephemeris\r\n1\r\n");
  folder.write(live, "Configuration file for Mars Ephemeris\r\n1\r\n");
  const RunResult run = run_script(folder, lines({"N"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{live, "Mars.Cfg"}));
}

// CR and Ctrl-Z cannot be typed at the keyboard; inside a line of standard
// input they are dropped too, so the file written reads back as typed.
TEST(PipedAnswers, CrAndCtrlZInsideALineAreDropped) {
  ScratchFolder folder;
  const std::vector<std::string> typed = {"5\r7",
                                          "\x1a"
                                          "4",
                                          "1\r\r5", "15\x1a",
                                          ".\r7\x1a"
                                          "3\r"};
  std::vector<std::string> input = {""};
  input.insert(input.end(), typed.begin(), typed.end());
  input.insert(input.end(), {"", ""});  // continue after the restart, accept
  input.insert(input.end(), {"y", "y", "n"});
  const RunResult run = run_script(folder, lines(input));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("Mars.Cfg"), settings_file("57", "4", "15", "15", ".73"));
  const int shown = find_screen(run.screens, "Data read from Mars.Cfg");
  ASSERT_GE(shown, 0) << run.out;
  EXPECT_EQ(picture(run.screens[static_cast<std::size_t>(shown)], 1, 14),
            picture(settings_display_rows(with_header({"57", "4", "15", "15", ".73"}), "")));
}

// Wherever the input ends, the program stops with the error report and 255.
TEST(EndOfInput, AtEveryQuestion) {
  const struct {
    const char* name;
    std::vector<std::string> input;
  } kCases[] = {
      {"continue question", {}},
      {"run with these values", {""}},
      {"system date", {"", ""}},
      {"typed date", {"", "", "n"}},
      {"system time", {"", "", "n", "1990,11,27"}},
      {"typed time", {"", "", "y", "n"}},
      {"another date", {"", "", "y", "y"}},
      {"second pass", {"", "", "y", "y", "y"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("Mars.Cfg", kFile);
    const RunResult run = run_script(folder, lines(c.input));
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, kErrorPrefix + "Input past end\n"s);
    EXPECT_EQ(folder.read("Mars.Cfg"), kFile);
  }
}

}  // namespace
}  // namespace mars::e2e
