/*
 * Turns one typed line into a text or a list of numbers, with an empty optional telling the caller
 * to ask again. The helpers narrow views of the caller's line without copying, and the parsers
 * build their own result from them. For numbers, each field passes is_single_number before
 * text_to_number converts it, so a malformed field refuses the whole line.
 */
#include "console/line_input.hpp"

#include "base/text_to_number.hpp"

namespace mars {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view drop_leading_blanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.substr(i);
}

std::string_view drop_trailing_blanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && is_blank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view drop_trailing_spaces(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

}  // namespace

std::optional<std::string> parse_text_answer(std::string_view line) {
  const std::string_view rest = drop_leading_blanks(line);
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::string(rest.substr(1));
    if (!drop_leading_blanks(rest.substr(close + 1)).empty()) return std::nullopt;
    // `close` is an index into `rest`, so the text between the quotes is close - 1 long: "ab" in
    // quotes has close = 3 and gives 2 characters.
    return std::string(rest.substr(1, close - 1));
  }
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(drop_trailing_spaces(rest));
}

bool is_single_number(std::string_view field) {
  const std::string_view s = drop_trailing_blanks(drop_leading_blanks(field));
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass, while ".", "+" and an
  // empty field fail.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) {
      ++i;
      ++exponent_digits;
    }
    if (exponent_digits == 0) return false;
  }
  // Anything left unread refuses the field: in "1 2" the scan stops at the inner blank.
  return i == s.size();
}

std::optional<std::vector<double>> parse_number_answer(std::string_view line, std::size_t count) {
  std::vector<double> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    const std::string_view field = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Tested first because is_single_number refuses a field without digits.
    if (drop_leading_blanks(field).empty()) {
      values.push_back(0.0);
    } else if (is_single_number(field)) {
      values.push_back(text_to_number(field));
    } else {
      return std::nullopt;
    }
    if (values.size() > count) return std::nullopt;
    // Leaving only after the last field is stored makes "1," two fields, 1 and 0, and an empty
    // line one field, 0.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

}  // namespace mars
