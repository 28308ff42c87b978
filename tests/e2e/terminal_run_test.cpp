// Whole runs in a real terminal (tmux), typed like a person at the keyboard:
// a pass with a typed date, the two-colour fallback on a terminal without
// colours, and another date. Every wait is a bounded poll on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/whole_run.hpp"
#include "support/tmux_session.hpp"

namespace mars::e2e {
namespace {

using test::TmuxSession;

Screen as_screen(const std::string& text) {
  Screen rows;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

class TerminalRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
  }

  // Starts the program under a shell that prints its exit status on the
  // terminal once it has ended and then waits for a line that never comes.
  // tmux itself may miss the end of the pane's process (it marks the pane
  // dead, but its exit status never arrives), and output written just before
  // a pane ends can be lost.
  void start(const std::vector<std::string>& environment = {}, int height = 25) {
    TmuxSession::Options options;
    options.height = height;
    options.directory = folder_.path().string();
    options.environment = environment;
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/bin/sh", "-c", "\"$0\"; echo \"[exit status $?]\"; read line",
                                 kBinary},
        options);
  }

  // Starts the program with its standard output sent on by `output` (a
  // shell redirection or pipe, such as "> session.txt"), as a logged
  // session is; standard input stays the terminal.
  void start_logged(const std::string& output) {
    TmuxSession::Options options;
    options.directory = folder_.path().string();
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "\"$0\" " + output + "; echo \"[exit status $?]\"; read line",
                                 kBinary},
        options);
  }

  // Waits until the screen shows `prompt`, then types `text` and Enter.
  // Returns whether the prompt came.
  bool answer(const std::string& prompt, const std::string& text) {
    if (!session_->wait_for_text(prompt)) {
      ADD_FAILURE() << "no \"" << prompt << "\" on\n" << session_->last_screen();
      return false;
    }
    if (!text.empty()) session_->type(text);
    session_->send_keys({"Enter"});
    return true;
  }

  // Waits until `ready` holds for the screen; the last screen on failure.
  bool wait_for_screen(const std::function<bool(const Screen&)>& ready) {
    const bool seen = session_->wait_for([&](const std::string& s) { return ready(as_screen(s)); });
    if (!seen) ADD_FAILURE() << "screen never ready; last:\n" << session_->last_screen();
    return seen;
  }

  // Waits for the report picture to be `expected` and returns that screen.
  Screen wait_for_report(const std::string& expected) {
    wait_for_screen([&](const Screen& s) { return report_picture(s) == expected; });
    const Screen shown = as_screen(session_->last_screen());
    EXPECT_EQ(report_picture(shown), expected);
    return shown;
  }

  // The program has ended with status 0 and given the terminal back.
  void expect_normal_end() {
    ASSERT_TRUE(session_->wait_for_text("[exit status ")) << session_->last_screen();
    EXPECT_NE(session_->last_screen().find("[exit status 0]"), std::string::npos)
        << session_->last_screen();
    EXPECT_FALSE(session_->alternate_screen());
  }

  ScratchFolder folder_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TerminalRun, WholePassWithATypedDate) {
  folder_.write("Mars.Cfg", settings_file("57", "0"));
  start();
  ASSERT_TRUE(answer("DO YOU WANT TO CONTINUE (Y/N)?", ""));
  ASSERT_TRUE(answer("Run with these values (Y/n) ?", ""));
  ASSERT_TRUE(answer("   Use system date (Y/n) ?", "n"));
  // The typing shows behind the prompt before Enter.
  ASSERT_TRUE(session_->wait_for_text("YR,MO,DAY  ?")) << session_->last_screen();
  session_->type("1990,11,27");
  ASSERT_TRUE(session_->wait_for_text("YR,MO,DAY  ? 1990,11,27")) << session_->last_screen();
  session_->send_keys({"Enter"});
  ASSERT_TRUE(answer("Use system time (Y/n) ?", "n"));
  ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", "0,0,0"));

  const Screen report = wait_for_report(
      expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "", kFeature1990));
  EXPECT_TRUE(shows_reference_bars(report)) << session_->last_screen();
  EXPECT_EQ(pixel_box(report), kDiscBox1990) << session_->last_screen();

  ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", "n"));
  expect_normal_end();
  EXPECT_EQ(folder_.read("Mars.Cfg"), settings_file("57", "0"));
}

// A terminal without colours has no EGA screen: the program runs on the
// two-colour screen, whose default flattening is .41, kept across the
// restart after the dialogue.
TEST_F(TerminalRun, TwoColourFallbackWithoutColours) {
  start({"TERM=vt100"});
  ASSERT_TRUE(answer("DO YOU WANT TO CONTINUE (Y/N)?", ""));
  ASSERT_TRUE(session_->wait_for_text(kNotFoundRow)) << session_->last_screen();
  ASSERT_TRUE(answer("Enter difference in seconds ?", "57"));
  ASSERT_TRUE(answer("Enter Time Zone?", "5"));
  ASSERT_TRUE(answer("Latitude Grid Interval?", ""));
  ASSERT_TRUE(answer("Longitude Grid Interval ?", ""));
  ASSERT_TRUE(answer("Flattening Factor (Try for EGA Screen .73, CGA .41) = ?", ""));

  // The restart: the introduction again, on a cleared screen.
  ASSERT_TRUE(wait_for_screen([](const Screen& s) {
    return row_of(s, 20) == kContinueQuestion && row_of(s, 1).find("PHYSICAL") != std::string::npos;
  }));
  EXPECT_EQ(folder_.read("Mars.Cfg"), settings_file("57", "5", "15", "15", ".41"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for_screen([](const Screen& s) {
    return picture(s, 1, 14) ==
           picture(settings_display_rows({kHeader, "57", "5", "15", "15", ".41"}, ""));
  }));
  session_->send_keys({"Enter"});

  // 19h local with time zone 5 is 0h UT on the next day.
  ASSERT_TRUE(answer("   Use system date (Y/n) ?", "n"));
  ASSERT_TRUE(answer("YR,MO,DAY  ?", "1990,11,26"));
  ASSERT_TRUE(answer("Use system time (Y/n) ?", "n"));
  ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", "19,0,0"));
  const Screen report = wait_for_report(
      expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "", kFeature1990));
  EXPECT_TRUE(shows_reference_bars(report)) << session_->last_screen();
  // Eight-pixel rows scaled by .41 cover the same rows as fourteen-pixel
  // rows scaled by .73.
  EXPECT_EQ(pixel_box(report), kDiscBox1990) << session_->last_screen();

  ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", ""));
  expect_normal_end();
}

TEST_F(TerminalRun, AnotherDate) {
  folder_.write("Mars.Cfg", settings_file("57", "0"));
  start();
  ASSERT_TRUE(answer("DO YOU WANT TO CONTINUE (Y/N)?", "y"));
  ASSERT_TRUE(answer("Run with these values (Y/n) ?", "Y"));
  ASSERT_TRUE(answer("   Use system date (Y/n) ?", "n"));
  ASSERT_TRUE(answer("YR,MO,DAY  ?", "1990,11,27"));
  ASSERT_TRUE(answer("Use system time (Y/n) ?", "n"));
  ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", "0,0,0"));
  wait_for_report(expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "", kFeature1990));
  ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", "y"));

  // J2000.0 less the 57 seconds of ET - UT is 11:59:03 UT.
  ASSERT_TRUE(wait_for_screen([](const Screen& s) {
    return row_of(s, 4) == "   Use system date (Y/n) ?" && row_of(s, 1).empty();
  }));
  session_->type("n");
  session_->send_keys({"Enter"});
  ASSERT_TRUE(answer("YR,MO,DAY  ?", "2000,1,1"));
  ASSERT_TRUE(answer("Use system time (Y/n) ?", "n"));
  ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", "11,59,3"));
  const Screen report = wait_for_report(
      expected_report(" 2000 , 1 , 1", " 11 , 59 , 3", kValuesJ2000, "", kFeatureJ2000));
  EXPECT_TRUE(shows_reference_bars(report)) << session_->last_screen();
  EXPECT_EQ(pixel_box(report), kDiscBoxJ2000) << session_->last_screen();

  ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", "N"));
  expect_normal_end();
}

// The size most terminal emulators open with: one row short of the screen.
// A whole first run (the settings dialogue and the restart) and two passes,
// each question on the terminal before it is answered.
TEST_F(TerminalRun, FirstRunAndTwoPassesOn80x24) {
  start({}, 24);
  ASSERT_TRUE(wait_for_screen([](const Screen& s) {
    return row_of(s, 20) == kContinueQuestion && row_of(s, 1).find("PHYSICAL") != std::string::npos;
  }));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(session_->wait_for_text(kNotFoundRow)) << session_->last_screen();
  ASSERT_TRUE(answer("Enter difference in seconds ?", "57"));
  ASSERT_TRUE(answer("Enter Time Zone?", "0"));
  ASSERT_TRUE(answer("Latitude Grid Interval?", ""));
  ASSERT_TRUE(answer("Longitude Grid Interval ?", ""));
  ASSERT_TRUE(answer("Flattening Factor (Try for EGA Screen .73, CGA .41) = ?", ""));
  ASSERT_TRUE(wait_for_screen([](const Screen& s) {
    return row_of(s, 20) == kContinueQuestion && row_of(s, 1).find("PHYSICAL") != std::string::npos;
  }));
  EXPECT_EQ(folder_.read("Mars.Cfg"), settings_file("57", "0"));
  session_->send_keys({"Enter"});
  ASSERT_TRUE(wait_for_screen([](const Screen& s) {
    return picture(s, 1, 14) ==
           picture(settings_display_rows({kHeader, "57", "0", "15", "15", ".73"}, ""));
  }));
  session_->send_keys({"Enter"});

  ASSERT_TRUE(answer("   Use system date (Y/n) ?", "n"));
  ASSERT_TRUE(answer("YR,MO,DAY  ?", "1990,11,27"));
  ASSERT_TRUE(answer("Use system time (Y/n) ?", "n"));
  ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", "0,0,0"));
  Screen report = wait_for_report(
      expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "", kFeature1990));
  EXPECT_TRUE(shows_reference_bars(report)) << session_->last_screen();
  EXPECT_EQ(pixel_box(report), kDiscBox1990) << session_->last_screen();
  ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", "y"));

  ASSERT_TRUE(answer("   Use system date (Y/n) ?", "n"));
  ASSERT_TRUE(answer("YR,MO,DAY  ?", "2000,1,1"));
  ASSERT_TRUE(answer("Use system time (Y/n) ?", "n"));
  ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", "11,59,3"));
  report = wait_for_report(
      expected_report(" 2000 , 1 , 1", " 11 , 59 , 3", kValuesJ2000, "", kFeatureJ2000));
  EXPECT_EQ(pixel_box(report), kDiscBoxJ2000) << session_->last_screen();
  ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", "n"));
  expect_normal_end();
}

// A terminal type that cannot show a screen: the report says what to do.
TEST_F(TerminalRun, AnUnusableTerminalTypeSaysWhatToDo) {
  for (const char* term : {"TERM=dumb", "TERM=no-such-terminal"}) {
    SCOPED_TRACE(term);
    start({term});
    ASSERT_TRUE(session_->wait_for_text("[exit status 255]")) << session_->last_screen();
    const std::string message = std::string(kErrorPrefix) + "Cannot use the terminal (" + term +
                                "): run it in a terminal emulator (xterm, GNOME Terminal...), or "
                                "give it its answers through a pipe";
    // The message is wider than the terminal: rows are joined back.
    std::string joined = session_->last_screen();
    std::erase(joined, '\n');
    EXPECT_NE(joined.find(message), std::string::npos) << session_->last_screen();
  }
}

// The screens of a run with the time of day and the date of the system
// clock blanked out, the rows that differ between two runs.
std::string without_clock(const std::string& out) {
  std::vector<Screen> screens = split_screens(out);
  std::string text;
  for (Screen& screen : screens) {
    for (std::string& row : screen) {
      const bool time = row.size() == 8 && row[2] == ':' && row[5] == ':';
      if (time) row = "<time>";
      if (row.rfind("Current Date ", 0) == 0) row = "<date>";
      text += row + "\n";
    }
    text += "\f\n";
  }
  return text;
}

// A logged session: standard input the terminal, standard output a file or
// a pipe. Every question shows on the terminal before it is answered, and
// the output holds every screen, the same as a run through a pipe prints.
TEST_F(TerminalRun, ALoggedSessionShowsEachQuestionAndKeepsEveryScreen) {
  const std::vector<std::string> answers = {"",  "",  "n",        "1990,11,27", "n",       "0,0,0",
                                            "y", "n", "2000,1,1", "n",          "11,59,3", "n"};
  ScratchFolder piped;
  piped.write("Mars.Cfg", settings_file("57", "0"));
  const RunResult script = run_script(piped, lines(answers));
  ASSERT_EQ(script.status, 0) << script.err;

  for (const char* output : {"> session.txt", "| tee session.txt"}) {
    SCOPED_TRACE(output);
    folder_.write("Mars.Cfg", settings_file("57", "0"));
    start_logged(output);
    ASSERT_TRUE(answer("DO YOU WANT TO CONTINUE (Y/N)?", answers[0]));
    EXPECT_TRUE(session_->alternate_screen()) << "the full screen on the terminal";
    ASSERT_TRUE(answer("Run with these values (Y/n) ?", answers[1]));
    ASSERT_TRUE(answer("   Use system date (Y/n) ?", answers[2]));
    ASSERT_TRUE(answer("YR,MO,DAY  ?", answers[3]));
    ASSERT_TRUE(answer("Use system time (Y/n) ?", answers[4]));
    ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", answers[5]));
    wait_for_report(
        expected_report(" 1990 , 11 , 27", " 0 , 0 , 0", kValues1990, "", kFeature1990));
    ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", answers[6]));
    ASSERT_TRUE(wait_for_screen([](const Screen& s) {
      return row_of(s, 4) == "   Use system date (Y/n) ?" && row_of(s, 1).empty();
    }));
    session_->type(answers[7]);
    session_->send_keys({"Enter"});
    ASSERT_TRUE(answer("YR,MO,DAY  ?", answers[8]));
    ASSERT_TRUE(answer("Use system time (Y/n) ?", answers[9]));
    ASSERT_TRUE(answer("Enter Local Time, (H,M,S) ?", answers[10]));
    wait_for_report(
        expected_report(" 2000 , 1 , 1", " 11 , 59 , 3", kValuesJ2000, "", kFeatureJ2000));
    ASSERT_TRUE(answer("** ANOTHER DATE (Y/N) **?", answers[11]));
    expect_normal_end();

    EXPECT_EQ(without_clock(folder_.read("session.txt")), without_clock(script.out));
    EXPECT_EQ(split_screens(folder_.read("session.txt")).size(), script.screens.size());
  }
  // tee has shown the screens on the terminal too, after the full screen
  // was given back: the last one ends just above the exit status, with
  // nothing but its empty rows between.
  const std::string shown = session_->last_screen();
  const std::string feature = std::string("PROMINENT FEATURE AT MERIDIAN: ") + kFeatureJ2000;
  const std::size_t at = shown.find(feature);
  const std::size_t end = shown.find("[exit status 0]");
  ASSERT_NE(at, std::string::npos) << shown;
  ASSERT_NE(end, std::string::npos) << shown;
  EXPECT_EQ(shown.substr(at + feature.size(), end - at - feature.size()).find_first_not_of("\n\f"),
            std::string::npos)
      << shown;
}

// Ctrl-Z in a logged session stops the whole job, the program and the
// reader of its output, as the terminal itself does: the shell gets its
// prompt back, and fg brings the program back as it was, the log complete.
TEST_F(TerminalRun, CtrlZStopsALoggedSessionAsAJob) {
  folder_.write("Mars.Cfg", settings_file("57", "0"));
  TmuxSession::Options options;
  options.directory = folder_.path().string();
  options.environment = {"PS1=$ "};
  session_ = std::make_unique<TmuxSession>(
      std::vector<std::string>{"/bin/bash", "--norc", "--noprofile", "-i"}, options);
  ASSERT_TRUE(session_->wait_for_text("$")) << session_->last_screen();
  session_->type(std::string("\"") + kBinary + "\" | cat > session.txt");
  session_->send_keys({"Enter"});
  ASSERT_TRUE(session_->wait_for_text("DO YOU WANT TO CONTINUE (Y/N)?")) << session_->last_screen();
  session_->send_keys({"C-z"});
  ASSERT_TRUE(session_->wait_for_text("Stopped")) << session_->last_screen();
  EXPECT_FALSE(session_->alternate_screen()) << "the terminal is given back";
  session_->type("fg");
  session_->send_keys({"Enter"});
  ASSERT_TRUE(answer("DO YOU WANT TO CONTINUE (Y/N)?", "n"));
  // The job ends when the program does; then the shell takes the next line.
  session_->type("echo \"[ended $?]\"");
  session_->send_keys({"Enter"});
  ASSERT_TRUE(session_->wait_for_text("[ended 0]")) << session_->last_screen();
  EXPECT_NE(folder_.read("session.txt").find("DO YOU WANT TO CONTINUE (Y/N)? n"), std::string::npos)
      << folder_.read("session.txt");
}

}  // namespace
}  // namespace mars::e2e
