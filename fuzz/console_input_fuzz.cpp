// Arbitrary lines through the line-input rules and the text-to-number
// conversion, checking what must hold for every line, not only that nothing
// crashes.
//
// Input: the first byte picks the count of numbers asked for (1..8); the
// rest is the typed line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.hpp"
#include "base/text_to_number.hpp"
#include "console/line_input.hpp"
#include "doubles/memory_console.hpp"

namespace mars {
namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "console_input_fuzz: %s\n", what);
    std::abort();
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The value strtod gives for a field accepted as one number, with a D
// exponent written as E: both read the decimal value exactly and round it
// to the nearest double.
double reference_value(std::string_view field) {
  std::string text(field);
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  return std::strtod(text.c_str(), nullptr);
}

bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void check_text_to_number(std::string_view text) {
  const double v = text_to_number(text);
  check(!std::isnan(v), "text_to_number gave NaN");
  check(!(v == 0.0 && std::signbit(v)), "text_to_number gave a negative zero");
  if (std::isfinite(v)) {
    // Round trip: the shortest exact form reads back to the same double.
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.17g", v);
    check(text_to_number(printed) == v, "printed value does not read back");
  }
  if (is_single_number(text)) check(same_number(v, reference_value(text)), "differs from strtod");
}

void check_text_answer(std::string_view line) {
  const std::optional<std::string> answer = parse_text_answer(line);
  std::size_t first = 0;
  while (first < line.size() && is_blank(line[first])) ++first;
  const bool quoted = first < line.size() && line[first] == '"';
  if (!answer) {
    // Refused only for a comma outside quotes or text after the closing quote.
    check(quoted || line.find(',') != std::string_view::npos, "plain line without comma refused");
    return;
  }
  check(line.find(*answer) != std::string_view::npos, "answer is not part of the line");
  check(answer->size() <= line.size(), "answer longer than the line");
  if (!quoted) {
    check(answer->find(',') == std::string::npos, "unquoted answer holds a comma");
    check(answer->empty() || answer->back() != ' ', "answer ends in a space");
    check(answer->empty() || !is_blank(answer->front()), "answer starts with a blank");
  } else {
    check(answer->find('"') == std::string::npos, "quoted answer holds a quote");
  }
}

void check_number_answer(std::string_view line, std::size_t count) {
  const auto values = parse_number_answer(line, count);
  // Split at commas as the rule does, to check each field on its own.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  bool all_good = fields.size() == count;
  for (const std::string_view f : fields) {
    bool blank = true;
    for (const char c : f) blank = blank && is_blank(c);
    all_good = all_good && (blank || is_single_number(f));
  }
  check(values.has_value() == all_good, "accepted and refused lines disagree with the fields");
  if (!values) return;
  check(values->size() == count, "wrong count of numbers");
  for (std::size_t i = 0; i < count; ++i) {
    check(same_number((*values)[i], text_to_number(fields[i])), "field value differs");
  }
}

// The questions themselves, with their echo into the screen model. One
// console serves every input (a new one for each would spend most of the
// time blanking its screen); each question gets the line and, should the
// line be refused, an answer that is always taken.
void check_questions(const std::string& line, std::size_t count) {
  static MemoryConsole console;
  const std::string cut = line.substr(0, kMaxLineLength);
  console.clear_screen();
  console.clear_logs();

  console.add_answer(line);
  console.add_answer("fallback");
  const std::string answer = console.input_text("Q");
  const auto direct_text = parse_text_answer(cut);
  check(answer == (direct_text ? *direct_text : "fallback"), "input_text differs from its rule");
  check(console.answers_left() == (direct_text ? 1u : 0u),
        "input_text read a wrong number of lines");
  if (direct_text) console.input_text("");  // takes the unused fallback

  std::string ones = "1";
  for (std::size_t i = 1; i < count; ++i) ones += ",1";
  console.add_answer(line);
  console.add_answer(ones);
  const std::vector<double> got = console.input_numbers("N", count);
  check(got.size() == count, "input_numbers gave a wrong count");
  const auto direct = parse_number_answer(cut, count);
  check(console.answers_left() == (direct ? 1u : 0u), "input_numbers read a wrong number of lines");
  if (direct) {
    for (std::size_t i = 0; i < count; ++i)
      check(same_number(got[i], (*direct)[i]), "input_numbers differs");
    console.input_numbers("", count);
  }
}

}  // namespace
}  // namespace mars

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = 1 + data[0] % 8;
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  mars::check_text_to_number(line);
  const std::string_view cut = std::string_view(line).substr(0, mars::kMaxLineLength);
  mars::check_text_answer(cut);
  mars::check_number_answer(cut, count);
  mars::check_questions(line, count);
  return 0;
}
