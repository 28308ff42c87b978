// text_to_number: the one way a typed or stored text becomes a number.

#include "base/text_to_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace mars {
namespace {

std::string shown(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

struct Case {
  std::string_view text;
  double want;
  const char* why;
};

void check_table(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string("text \"") + std::string(c->text) + "\": " + c->why);
    const double got = text_to_number(c->text);
    EXPECT_EQ(shown(got), shown(c->want));
    EXPECT_EQ(std::signbit(got), std::signbit(c->want));
  }
}

TEST(TextToNumber, PlainForms) {
  const Case kCases[] = {
      {"0", 0.0, "zero"},
      {"7", 7.0, "one digit"},
      {"-7", -7.0, "minus sign"},
      {"+7", 7.0, "plus sign"},
      {"12.5", 12.5, "decimal point"},
      {".5", 0.5, "no digit before the point"},
      {"5.", 5.0, "no digit after the point"},
      {"-.25", -0.25, "sign then point"},
      {"007.50", 7.5, "leading and trailing zeros"},
      {"0.001", 0.001, "leading zeros after the point"},
      {"123456789012345678901234567890", 1.2345678901234568e29, "more digits than a double holds"},
      {"0.1", 0.1, "nearest double to a tenth"},
      {"2.5", 2.5, "exact half"},
      {"69.1", 69.1, "a value of the settings"},
  };
  check_table(std::begin(kCases), std::end(kCases));
}

TEST(TextToNumber, BlanksAnywhereAreIgnored) {
  const Case kCases[] = {
      {"  42", 42.0, "leading spaces"},
      {"42  ", 42.0, "trailing spaces"},
      {"\t4\t2\t", 42.0, "tabs between digits"},
      {"1 2 3", 123.0, "spaces between digits"},
      {"- 5", -5.0, "space after the sign"},
      {"1 . 5", 1.5, "spaces around the point"},
      {"1.5 E 2", 150.0, "spaces around the exponent marker"},
      {"1E - 2", 0.01, "space inside the exponent"},
      {"12\r\n", 12.0, "CR LF at the end of a file line"},
      {"1\r2\n3", 123.0, "CR and LF inside"},
  };
  check_table(std::begin(kCases), std::end(kCases));
}

TEST(TextToNumber, ExponentMarkersInEitherCase) {
  const Case kCases[] = {
      {"1E3", 1000.0, "upper E"},
      {"1e3", 1000.0, "lower e"},
      {"1D3", 1000.0, "upper D"},
      {"1d3", 1000.0, "lower d"},
      {"2.5E+2", 250.0, "plus sign in the exponent"},
      {"2.5e-2", 0.025, "minus sign in the exponent"},
      {"-4D-1", -0.4, "negative number, negative exponent"},
      {".5E1", 5.0, "fraction only, then exponent"},
      {"1E007", 1e7, "leading zeros in the exponent"},
      {"0E999", 0.0, "zero stays zero whatever the exponent"},
  };
  check_table(std::begin(kCases), std::end(kCases));
}

TEST(TextToNumber, StopsAtTheFirstCharacterThatCannotContinue) {
  const Case kCases[] = {
      {"12abc", 12.0, "letters after the number"},
      {"1.2.3", 1.2, "a second point"},
      {"3,4", 3.0, "a comma"},
      {"1-2", 1.0, "a sign after the digits"},
      {"1E", 1.0, "marker without exponent digits"},
      {"1.5E+", 1.5, "marker and sign without digits"},
      {"1.5E+x", 1.5, "marker and sign, then a letter"},
      {"2EE3", 2.0, "two markers"},
      {"1E2.5", 100.0, "point inside the exponent"},
      {"1E2E3", 100.0, "a second exponent"},
      {"5\"", 5.0, "a quote after the digits"},
      {"1F3", 1.0, "a letter that is not a marker"},
  };
  check_table(std::begin(kCases), std::end(kCases));
}

TEST(TextToNumber, TextsWithoutDigitsGiveZero) {
  const Case kCases[] = {
      {"", 0.0, "empty"},
      {"   \t ", 0.0, "blanks only"},
      {"-", 0.0, "a sign alone"},
      {"+", 0.0, "a plus alone"},
      {".", 0.0, "a point alone"},
      {"-.", 0.0, "sign and point"},
      {"E5", 0.0, "exponent without mantissa"},
      {".E5", 0.0, "point then exponent"},
      {"abc", 0.0, "letters"},
      {"--5", 0.0, "two signs"},
      {"+-5", 0.0, "plus then minus"},
      {"\"5\"", 0.0, "a quoted number"},
      {"-0", 0.0, "negative zero reads as zero"},
      {"-0.000", 0.0, "negative zeros read as zero"},
  };
  check_table(std::begin(kCases), std::end(kCases));
}

TEST(TextToNumber, MagnitudesBeyondADouble) {
  const double inf = std::numeric_limits<double>::infinity();
  const Case kCases[] = {
      {"1E308", 1e308, "near the top"},
      {"1.7976931348623157E308", 1.7976931348623157e308, "largest double"},
      {"1.8E308", inf, "just above the largest double"},
      {"-1E309", -inf, "negative overflow"},
      {"1E400", inf, "far above"},
      {"1E99999999999999999999999", inf, "exponent wider than any integer"},
      {"1E11529215046068469759", inf, "exponent digits just past the clip"},
      {"1E9223372036854775807", inf, "exponent at the top of 64 bits"},
      {"1E-320", 1e-320, "subnormal"},
      {"1E-400", 0.0, "below the smallest subnormal"},
      {"-1E-999", 0.0, "negative underflow reads as zero"},
      {"1E-99999999999999999999999", 0.0, "negative exponent wider than any integer"},
      {"0.0000000000000000000001E22", 1.0, "leading fraction zeros offset by the exponent"},
  };
  check_table(std::begin(kCases), std::end(kCases));
}

TEST(TextToNumber, LongTexts) {
  // Many digits in every part: the result is the double nearest the value.
  const std::string ones(400, '1');
  EXPECT_EQ(shown(text_to_number(ones + "E-399")), shown(1.1111111111111112));
  const std::string zeros(5000, '0');
  EXPECT_EQ(shown(text_to_number("0." + zeros + "25E5002")), shown(25.0));
  EXPECT_EQ(shown(text_to_number(zeros + "3")), shown(3.0));
  const std::string blanks(10000, ' ');
  EXPECT_EQ(shown(text_to_number(blanks + "-" + blanks + "9" + blanks)), shown(-9.0));
}

TEST(TextToNumber, NearestDoubleForEveryLengthAndPower) {
  // Short texts are converted by one exact multiplication or division, long
  // ones digit by digit: either way the result is the double nearest the
  // written value. Compared with the C library's correctly rounded strtod
  // for 1 to 20 significant digits and powers of ten on both sides of 22.
  std::mt19937_64 random(1990);
  for (int digits = 1; digits <= 20; ++digits) {
    for (int power = -30; power <= 30; ++power) {
      for (int n = 0; n < 20; ++n) {
        std::string text;
        for (int i = 0; i < digits; ++i) text.push_back(static_cast<char>('0' + random() % 10));
        if (text[0] == '0') text[0] = '7';
        text.append("E").append(std::to_string(power));
        if (n % 2 == 1) {
          text.insert(static_cast<std::size_t>(digits) / 2, 1, '.');
          text.insert(0, 1, '-');
        }
        SCOPED_TRACE(text);
        EXPECT_EQ(shown(text_to_number(text)), shown(std::strtod(text.c_str(), nullptr)));
      }
    }
  }
}

}  // namespace
}  // namespace mars
