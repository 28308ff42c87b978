// The script front end through the real demo program: answers on a pipe,
// screens printed as text, the end of input and the error report.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_process.hpp"

namespace mars {
namespace {

using test::ProcessResult;
using test::run_process;

// In a UTF-8 locale unless `environment` says otherwise.
ProcessResult run_demo(const std::string& input, const std::vector<std::string>& environment = {}) {
  std::vector<std::string> changes = {"LC_ALL=C.UTF-8"};
  changes.insert(changes.end(), environment.begin(), environment.end());
  return run_process({CONSOLE_DEMO}, input, {changes, ""});
}

// Standard output cut into its screens: each is the text before a line
// holding only a form feed, split into rows.
std::vector<std::vector<std::string>> screens_of(const std::string& out) {
  std::vector<std::vector<std::string>> screens;
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string row = out.substr(start, end - start);
    if (row == "\f") {
      screens.push_back(rows);
      rows.clear();
    } else {
      rows.push_back(row);
    }
    start = end + 1;
  }
  EXPECT_TRUE(rows.empty()) << "text after the last form feed";
  return screens;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The first screen of the demo up to its questions, as printed.
std::vector<std::string> demo_top_rows() {
  const std::string pad(40, ' ');
  return {
      "CONSOLE DEMO, MODE 9",
      "Glyphs: ☺←[31m█░",
      pad + "⡏" + repeat("⠉", 18) + "⢹",
      pad + "⡇" + std::string(18, ' ') + "⢸",
      pad + "⡇" + std::string(18, ' ') + "⢸",
      pad + "⣇" + repeat("⣀", 18) + "⣸",
      "",
      repeat("⠉", 80),
  };
}

TEST(ScriptFrontEnd, AWholeRunPrintsItsScreenAtTheEnd) {
  const ProcessResult r = run_demo("Mars\n1.5,2\nN\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  const auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 1u);
  const std::vector<std::string>& rows = screens[0];
  ASSERT_EQ(rows.size(), 25u);
  const std::vector<std::string> top = demo_top_rows();
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(rows[i], top[i]) << "row " << i + 1;
  for (int row = 9; row <= 19; ++row) EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], "");
  EXPECT_EQ(rows[19], "NAME? Mars");
  EXPECT_EQ(rows[20], "TWO NUMBERS? 1.5,2");
  EXPECT_EQ(rows[21], "NAME=[Mars]");
  EXPECT_EQ(rows[22], "SUM=3.5");
  EXPECT_EQ(rows[23], "CLEAR (Y/N)? N");
  EXPECT_EQ(rows[24], "");
}

TEST(ScriptFrontEnd, NoEscapeSequenceOrTrailingBlankIsPrinted) {
  // An answer full of terminal commands and trailing blanks.
  const ProcessResult r = run_demo(
      "\x1b]2;title\x07\x1b[2J\x9b"
      "31m   \n1,2\nN\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  for (const char c : r.out) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || b == '\n' || b == '\f') << "control byte " << int{b};
  }
  const auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 1u);
  for (const std::string& row : screens[0]) {
    EXPECT_TRUE(row.empty() || row.back() != ' ') << "trailing blank in [" << row << "]";
  }
  EXPECT_EQ(screens[0][19], "NAME? ←]2;title•←[2J¢31m");
  EXPECT_EQ(screens[0][21], "NAME=[←]2;title•←[2J¢31m]");
}

TEST(ScriptFrontEnd, CrLfAndLfEndLinesAlike) {
  const ProcessResult lf = run_demo("Mars\n1,2\nN\n");
  const ProcessResult crlf = run_demo("Mars\r\n1,2\r\nN\r\n");
  const ProcessResult unended = run_demo("Mars\r\n1,2\nN");
  EXPECT_EQ(crlf.exit_status, 0);
  EXPECT_EQ(unended.exit_status, 0) << "a last line without a line end still counts";
  EXPECT_EQ(crlf.out, lf.out);
  EXPECT_EQ(unended.out, lf.out);
  // A CR or a Ctrl-Z inside a line is dropped, as the keyboard cannot type
  // them either (an answer holding one would corrupt the settings file).
  for (const char* inner_line : {"Ma\rrs\n",
                                 "M\x1a"
                                 "ars\x1a\n",
                                 "\r\x1aMars\r\r\n"}) {
    const ProcessResult inner = run_demo(inner_line + std::string("1,2\nN\n"));
    EXPECT_EQ(screens_of(inner.out).at(0).at(21), "NAME=[Mars]") << inner_line;
  }
}

TEST(ScriptFrontEnd, ALineLongerThan255CharactersIsCut) {
  // The cut falls just before a comma, which would otherwise have made the
  // line refused, and a CR LF beyond the cut does not matter.
  const std::string name = std::string(255, 'a') + ",bbbb";
  const ProcessResult r = run_demo(name + std::string(100000, 'c') + "\r\n1,2\nN\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.find('b'), std::string::npos);
  EXPECT_EQ(r.out.find('c'), std::string::npos);
  EXPECT_EQ(r.out.find("Redo"), std::string::npos);
  // "NAME? " and the 255 characters echoed, then "NAME=[", 255 and "]".
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), 'a'), 510);
  // The long rows scrolled the screen: the last answer ends on row 24.
  const auto rows = screens_of(r.out).at(0);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[23], "CLEAR (Y/N)? N");
  EXPECT_EQ(rows[24], "");
}

TEST(ScriptFrontEnd, RedoFromStartIsEchoedToo) {
  const ProcessResult r = run_demo("a,b\nMars\n1\n1,2\nN\n");
  EXPECT_EQ(r.exit_status, 0);
  const auto rows = screens_of(r.out).at(0);
  const std::vector<std::string> want = {"NAME? a,b",      "Redo from start", "NAME? Mars",
                                         "TWO NUMBERS? 1", "Redo from start", "TWO NUMBERS? 1,2",
                                         "NAME=[Mars]",    "SUM=3",           "CLEAR (Y/N)? N"};
  // The screen scrolled up as the rows came: they end on row 24.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[24], "");
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rows[24 - want.size() + i], want[i]);
}

TEST(ScriptFrontEnd, EachClearedScreenIsPrinted) {
  const ProcessResult r = run_demo("Mars\n1,2\nY\nok\n");
  EXPECT_EQ(r.exit_status, 0);
  const auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 2u);
  ASSERT_EQ(screens[0].size(), 25u);
  ASSERT_EQ(screens[1].size(), 25u);
  EXPECT_EQ(screens[0][23], "CLEAR (Y/N)? Y");
  EXPECT_EQ(screens[1][0], "CLEARED");
  EXPECT_EQ(screens[1][1], "END? ok");
  for (std::size_t i = 2; i < 25; ++i) EXPECT_EQ(screens[1][i], "");
}

TEST(ScriptFrontEnd, InputPastEnd) {
  const struct {
    std::string input;
    std::string last_row;  // the question that found no answer
    std::size_t row;
  } kCases[] = {
      {"", "NAME?", 19},
      {"Mars\n", "TWO NUMBERS?", 20},
      {"Mars\n1,2,3\n", "TWO NUMBERS?", 22},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("input [" + c.input + "]");
    const ProcessResult r = run_demo(c.input);
    EXPECT_EQ(r.exit_status, 255);
    EXPECT_EQ(r.err, "console-demo: Input past end\n");
    const auto screens = screens_of(r.out);
    ASSERT_EQ(screens.size(), 1u) << "the screen is printed before the end";
    ASSERT_EQ(screens[0].size(), 25u);
    EXPECT_EQ(screens[0][c.row], c.last_row);
  }
}

TEST(ScriptFrontEnd, AnUnhandledFailureIsReportedOnStandardError) {
  const ProcessResult r = run_demo("ILLEGAL\n");
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_EQ(r.err, "console-demo: Illegal function call\n");
  const auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].at(19), "NAME? ILLEGAL");
}

TEST(ScriptFrontEnd, AScreenThatCannotBeWrittenIsAFailure) {
  // Standard output on a full device: the run must not end as a success,
  // whether the failing screen is one cleared in the middle or the last.
  for (const std::string input : {"Mars\n1,2\nY\nok\n", "Mars\n1,2\nN\n"}) {
    SCOPED_TRACE(input);
    const ProcessResult r =
        run_process({"/bin/sh", "-c", "exec \"$0\" >/dev/full", CONSOLE_DEMO}, input);
    EXPECT_EQ(r.exit_status, 255);
    EXPECT_EQ(r.err, "console-demo: Cannot write the screen: No space left on device\n");
  }
}

TEST(ScriptFrontEnd, TheLocaleChoosesBrailleOrDotsAsOnTheTerminal) {
  // LC_ALL before LC_CTYPE before LANG, as the C library reads them; a
  // locale that is not installed is the C locale.
  const struct {
    std::vector<std::string> environment;
    bool utf8;
  } kCases[] = {
      {{"LC_ALL=C"}, false},
      {{"LC_ALL=C.UTF-8", "LANG=C"}, true},
      {{"LC_ALL", "LC_CTYPE=C.UTF-8", "LANG=C"}, true},
      {{"LC_ALL", "LC_CTYPE=C", "LANG=C.UTF-8"}, false},
      {{"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"}, true},
      {{"LC_ALL", "LC_CTYPE", "LANG"}, false},
      {{"LC_ALL=xx_NOWHERE.UTF-8"}, false},
  };
  const std::string pad(40, ' ');
  for (const auto& c : kCases) {
    std::string trace;
    for (const std::string& e : c.environment) trace += e + " ";
    SCOPED_TRACE(trace);
    const ProcessResult r = run_demo("Mars\n1,2\nN\n", c.environment);
    EXPECT_EQ(r.exit_status, 0);
    const auto screens = screens_of(r.out);
    ASSERT_EQ(screens.size(), 1u);
    const std::vector<std::string>& rows = screens[0];
    if (c.utf8) {
      const std::vector<std::string> top = demo_top_rows();
      for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(rows.at(i), top[i]) << "row " << i + 1;
      continue;
    }
    EXPECT_EQ(rows.at(1), "Glyphs: ??[31m??");
    EXPECT_EQ(rows.at(2), pad + "#" + std::string(18, '.') + "#");
    EXPECT_EQ(rows.at(3), pad + "#" + std::string(18, ' ') + "#");
    EXPECT_EQ(rows.at(7), std::string(80, '.'));
    EXPECT_EQ(rows.at(19), "NAME? Mars");
    for (const char ch : r.out) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "only ASCII";
  }
}

TEST(ScriptFrontEnd, ATabInAnAnswerShowsAsBlanksToTheNextTabStop) {
  const ProcessResult r = run_demo("Ma\t\trs\n1,\t\t2\nN\n");
  EXPECT_EQ(r.exit_status, 0);
  const auto screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 1u);
  // From column 9 to 17 and 25; from column 16 to 17 and 25.
  EXPECT_EQ(screens[0].at(19), "NAME? Ma" + std::string(16, ' ') + "rs");
  EXPECT_EQ(screens[0].at(20), "TWO NUMBERS? 1," + std::string(9, ' ') + "2");
  EXPECT_EQ(screens[0].at(21), "NAME=[Ma\u25cb\u25cbrs]") << "the answer holds the tabs";
  EXPECT_EQ(screens[0].at(22), "SUM=3");
}

}  // namespace
}  // namespace mars
