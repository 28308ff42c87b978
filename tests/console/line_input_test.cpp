// How a typed line becomes an answer: the text and number rules as tables,
// then the questions themselves through the in-memory console (the prompt,
// the echo, "Redo from start" and asking again).

#include "console/line_input.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.hpp"
#include "doubles/memory_console.hpp"

namespace mars {
namespace {

// Checks how a typed line is turned into an answer, first on the parsing functions alone and then
// on whole questions asked through a MemoryConsole, which is given its typed lines up front. A
// parser returns an empty optional for a line that must be asked again, and kRedo names that
// result in the tables. In the question tests the same refusal shows as a "Redo from start" row
// before the prompt is repeated, so the expected row numbers follow from how many lines were
// refused.
constexpr std::nullopt_t kRedo = std::nullopt;

TEST(TextAnswer, Rules) {
  const struct {
    // A string_view with an explicit length can hold the NUL row; a plain C string would end after
    // the "a".
    std::string_view line;
    std::optional<std::string> want;
    const char* why;
  } kCases[] = {
      {"Y", "Y", "one letter"},
      {"", "", "empty line"},
      {"   \t  ", "", "blanks only"},
      {"  \t hello", "hello", "leading spaces and tabs dropped"},
      {"hello   ", "hello", "trailing spaces dropped"},
      {"hello \t", "hello \t", "a trailing tab is kept"},
      {"two  words", "two  words", "inner blanks kept"},
      {"Olympus Mons", "Olympus Mons", "a name with a blank"},
      {"a,b", kRedo, "comma outside quotes"},
      {",", kRedo, "a comma alone"},
      {"abc,", kRedo, "trailing comma"},
      {"\"a,b\"", "a,b", "comma inside quotes"},
      {"  \"  padded  \"", "  padded  ", "blanks inside quotes kept"},
      {"\"quoted\"   ", "quoted", "blanks after the closing quote"},
      {"\"quoted\" \t", "quoted", "a tab after the closing quote"},
      {"\"quoted\"x", kRedo, "text after the closing quote"},
      {"\"quoted\",", kRedo, "comma after the closing quote"},
      {"\"a\"\"b\"", kRedo, "a second quoted part"},
      {"\"open to the end", "open to the end", "no closing quote"},
      {"\"open, with comma", "open, with comma", "no closing quote, comma inside"},
      {"\"", "", "a quote alone"},
      {"\"\"", "", "empty quotes"},
      {"ab\"cd", "ab\"cd", "a quote inside an unquoted text"},
      {"ab\"c,d\"", kRedo, "a comma after a quote inside an unquoted text"},
      {std::string_view("a\0b", 3), std::string("a\0b", 3), "NUL kept as a character"},
      {"\x1b[31m", "\x1b[31m", "control characters kept as characters"},
      {"\xe9t\xe9", "\xe9t\xe9", "bytes above 127 kept"},
  };
  // An empty text is an accepted answer and differs from kRedo. A quote has a meaning only as the
  // first character after leading blanks: in ab"c,d" it is ordinary text, so the comma lies
  // outside quotes and the line is refused. At the end of an unquoted text only spaces are
  // dropped, so in "hello \t" the tab also keeps the space before it.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(parse_text_answer(c.line), c.want);
  }
}

TEST(SingleNumber, WhatCountsAsOneNumber) {
  const struct {
    std::string_view field;
    bool want;
    const char* why;
  } kCases[] = {
      {"5", true, "a digit"},
      {"  -12.5  ", true, "blanks around a signed decimal"},
      {"\t+3\t", true, "tabs around"},
      {".5", true, "point first"},
      {"5.", true, "point last"},
      {"1E5", true, "exponent"},
      {"1e-5", true, "lower-case exponent with sign"},
      {"2D+3", true, "D exponent"},
      {"2d3", true, "lower-case D"},
      {"", false, "empty"},
      {"   ", false, "blanks only"},
      {"-", false, "sign alone"},
      {".", false, "point alone"},
      {"-.", false, "sign and point"},
      {"1 2", false, "a blank inside"},
      {"- 1", false, "a blank after the sign"},
      {"1..2", false, "two points"},
      {"1.2.3", false, "a second point"},
      {"1E", false, "marker without digits"},
      {"1E+", false, "marker and sign without digits"},
      {"E5", false, "exponent without mantissa"},
      {"1E5.0", false, "point in the exponent"},
      {"12abc", false, "letters after the number"},
      {"abc", false, "letters"},
      {"\"5\"", false, "quoted"},
      {"+-1", false, "two signs"},
      {"1F3", false, "not an exponent marker"},
      {"0x10", false, "hexadecimal"},
  };
  // An empty or blank field isn't a number here, although parse_number_answer takes such a field
  // as 0; the two tables have to be read together before either rule is changed.
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("field \"") + std::string(c.field) + "\": " + c.why);
    EXPECT_EQ(is_single_number(c.field), c.want);
  }
}

TEST(NumberAnswer, Rules) {
  using Values = std::vector<double>;
  const struct {
    std::string_view line;
    // How many numbers the question asks for. A line has one field more than it has commas, so
    // "1," has two and is refused for a count of 1, while an empty line has one and gives 0.
    std::size_t count;
    std::optional<Values> want;
    const char* why;
  } kCases[] = {
      {"42", 1, Values{42}, "one number"},
      {"  -7.25 ", 1, Values{-7.25}, "blanks around"},
      {"", 1, Values{0}, "empty line: one empty field"},
      {"   ", 1, Values{0}, "blank line: one empty field"},
      {"1,2", 2, Values{1, 2}, "two fields"},
      {" 1 , 2 ", 2, Values{1, 2}, "blanks around the fields"},
      {",5", 2, Values{0, 5}, "empty first field"},
      {"5,", 2, Values{5, 0}, "empty last field"},
      {",", 2, Values{0, 0}, "two empty fields"},
      {"1,,3", 3, Values{1, 0, 3}, "empty middle field"},
      {"1E2,2.5D-1,-.5", 3, Values{100, 0.25, -0.5}, "exponents"},
      {"1", 2, kRedo, "too few fields"},
      {"", 2, kRedo, "empty line for two numbers"},
      {"1,2,3", 2, kRedo, "too many fields"},
      {"1,", 1, kRedo, "a trailing comma is one field too many"},
      {"1,2", 1, kRedo, "two fields for one number"},
      {"abc", 1, kRedo, "letters"},
      {"12abc", 1, kRedo, "letters after the digits"},
      {"1 2", 1, kRedo, "two numbers in one field"},
      {"1,x", 2, kRedo, "a bad second field"},
      {"\"5\"", 1, kRedo, "a quoted number"},
      {"-", 1, kRedo, "a sign alone"},
      {"1E400", 1, Values{std::numeric_limits<double>::infinity()}, "beyond a double"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("line \"") + std::string(c.line) + "\": " + c.why);
    // Comparing doubles exactly works because the finite values in the table, such as 0.25 and
    // -7.25, have exact binary forms. A number too large for a double is not refused but becomes
    // infinity.
    EXPECT_EQ(parse_number_answer(c.line, c.count), c.want);
  }
}

// The long number has its digit 1 at decimal place 251, so its value is 10^-251 * 10^252 = 10. Its
// text is 257 characters long: cut at 255 it would end in "1E2" and give a tiny value, so the
// parser itself must not shorten a field.
TEST(NumberAnswer, ManyFieldsAndLongFields) {
  // 128 fields of "1," fill 255 characters: a count that large still works.
  std::string line;
  for (int i = 0; i < 127; ++i) line += "1,";
  line += "1";
  ASSERT_EQ(line.size(), 255u);
  const auto values = parse_number_answer(line, 128);
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(values->size(), 128u);
  EXPECT_EQ(values->front(), 1.0);
  EXPECT_EQ(values->back(), 1.0);
  // One field too many must be refused at this size too, not silently dropped.
  EXPECT_EQ(parse_number_answer(line, 127), kRedo);

  // A number written with many digits keeps its value.
  EXPECT_EQ(parse_number_answer("0." + std::string(250, '0') + "1E252", 1),
            std::vector<double>{10.0});
}

// The questions ----------------------------------------------------------

TEST(Question, PromptQuestionMarkAndEchoOnTheScreen) {
  MemoryConsole c({"Mars"});
  // Starting in column 5 puts the four blanks before the prompt in the expected row.
  c.set_cursor(3, 5);
  EXPECT_EQ(c.input_text("NAME"), "Mars");
  EXPECT_EQ(c.row_text(3), "    NAME? Mars");
  EXPECT_EQ(c.screen().cursor_row(), 4) << "the row ends after the answer";
  EXPECT_EQ(c.screen().cursor_column(), 1);
}

TEST(Question, TheEchoShowsTheLineAsTypedNotTheAnswer) {
  MemoryConsole c({"   \"quoted\"  "});
  EXPECT_EQ(c.input_text("Q"), "quoted");
  // One of the four blanks belongs to the "? " after the prompt and three were typed. The two
  // typed after the closing quote don't appear, as row_text gives the row without its trailing
  // blanks.
  EXPECT_EQ(c.row_text(1), "Q?    \"quoted\"");
}

TEST(Question, RedoFromStartAsksAgainWithTheSamePrompt) {
  // The second line is refused for its last comma: its quotes come after an x and so don't open a
  // quoted text.
  MemoryConsole c({"a,b", "x\"y\"z,", "fine"});
  EXPECT_EQ(c.input_text("Feature"), "fine");
  EXPECT_EQ(c.row_text(1), "Feature? a,b");
  EXPECT_EQ(c.row_text(2), "Redo from start");
  EXPECT_EQ(c.row_text(3), "Feature? x\"y\"z,");
  EXPECT_EQ(c.row_text(4), "Redo from start");
  EXPECT_EQ(c.row_text(5), "Feature? fine");
  EXPECT_EQ(c.row_text(6), "");
  EXPECT_EQ(c.answers_left(), 0u);
}

TEST(Question, NumbersAskAgainUntilTheCountIsRight) {
  // The three refusals have different causes: too few fields, too many, and one that isn't a
  // number. Four questions with three messages between them fill the seven rows checked below.
  MemoryConsole c({"1", "1,2,3", "1,x", "4, 5"});
  EXPECT_EQ(c.input_numbers("Two", 2), (std::vector<double>{4, 5}));
  const std::vector<std::string> want = {
      "Two? 1",   "Redo from start", "Two? 1,2,3", "Redo from start",
      "Two? 1,x", "Redo from start", "Two? 4, 5",
  };
  for (int row = 1; row <= 7; ++row)
    EXPECT_EQ(c.row_text(row), want[static_cast<std::size_t>(row - 1)]);
}

TEST(Question, APromptIsPrintedUnchanged) {
  MemoryConsole c({"y"});
  // The question mark and a blank are added even when the prompt already ends in a blank.
  EXPECT_EQ(c.input_text("Run with these values (Y/n) "), "y");
  EXPECT_EQ(c.row_text(1), "Run with these values (Y/n) ? y");
  MemoryConsole empty({""});
  EXPECT_EQ(empty.input_text(""), "");
  EXPECT_EQ(empty.row_text(1), "?");
}

TEST(Question, ALineLongerThan255CharactersIsCut) {
  // The 256th character would be a comma and make the line refused; cut at
  // 255 the line is a plain text.
  const std::string typed = std::string(255, 'a') + ",b";
  MemoryConsole c({typed});
  EXPECT_EQ(c.input_text("L"), std::string(255, 'a'));
  // Echo: "L? " and 255 characters fill rows 1..4 (3 + 255 = 258 = 3 * 80 + 18).
  EXPECT_EQ(c.row_text(1), "L? " + std::string(77, 'a'));
  // Row 1 takes 77 of the letters and rows 2 and 3 take 80 each, which leaves 255 - 237 = 18 for
  // this row.
  EXPECT_EQ(c.row_text(4), std::string(18, 'a'));
  EXPECT_EQ(c.row_text(5), "");
  EXPECT_EQ(c.screen().cursor_row(), 5);

  // The "x" is the 256th character, so the number is accepted only if the cut comes before the
  // parsing. The 255 digits left are about 1.1e254, well within the range of a double.
  MemoryConsole numbers({std::string(255, '1') + "x"});
  const std::vector<double> got = numbers.input_numbers("N", 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_GT(got[0], 1e254);
}

TEST(Question, EchoOnTheLastRowScrolls) {
  MemoryConsole c({"bad,", "good"});
  c.set_cursor(25, 1);
  EXPECT_EQ(c.input_text("P"), "good");
  // Three rows end while the cursor is on row 25: the first echo, the message and the second echo.
  // Each scrolls the screen by one, so the first echo moves from row 25 to 22 and the last row is
  // left empty.
  EXPECT_EQ(c.row_text(22), "P? bad,");
  EXPECT_EQ(c.row_text(23), "Redo from start");
  EXPECT_EQ(c.row_text(24), "P? good");
  EXPECT_EQ(c.row_text(25), "");
  EXPECT_EQ(c.screen().scroll_count(), 3u);
}

TEST(Question, InputPastEnd) {
  MemoryConsole c({"a,b"});
  // The exception is caught by hand because its message is checked too. The only line is refused,
  // so the error comes from the second time the question is asked.
  try {
    c.input_text("LAST");
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& e) {
    EXPECT_STREQ(e.what(), "Input past end");
  }
  // The question stands on the screen when the input ran out.
  EXPECT_EQ(c.row_text(1), "LAST? a,b");
  EXPECT_EQ(c.row_text(2), "Redo from start");
  EXPECT_EQ(c.row_text(3), "LAST?");
}

TEST(Question, NumbersForACountOfZeroAreRefused) {
  MemoryConsole c({"1"});
  // Even an empty line has one field, so no line could ever match a count of 0 and the question
  // would repeat until the input ran out.
  EXPECT_THROW(c.input_numbers("Z", 0), ProgramError);
  EXPECT_EQ(c.answers_left(), 1u) << "nothing is read";
}

}  // namespace
}  // namespace mars
