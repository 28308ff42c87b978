#include "base/text_to_number.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace mars {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the text one significant character at a time, skipping blanks.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) { skip_blanks(); }

  bool at_end() const { return index_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[index_]; }
  void advance() {
    ++index_;
    skip_blanks();
  }
  std::size_t mark() const { return index_; }
  void reset(std::size_t mark) { index_ = mark; }

 private:
  void skip_blanks() {
    while (index_ < text_.size() && is_blank(text_[index_])) ++index_;
  }

  std::string_view text_;
  std::size_t index_ = 0;
};

// Beyond these powers of ten of the first significant digit a double is
// infinite or zero, whatever the digits.
constexpr std::int64_t kOverflowPower = 400;
constexpr std::int64_t kUnderflowPower = -400;
// The written exponent stops growing once it passes this; texts are far
// shorter than this, so the clipped value still lies beyond the limits above
// after the shift by the position of the first digit. Kept well below the
// top of 64 bits so that one more step (times ten, plus a digit) cannot
// overflow.
constexpr std::int64_t kExponentClip = std::int64_t{1} << 59;

// Up to 15 digits are a whole number below 2^53, and 10^0 .. 10^22 are
// exact doubles.
constexpr std::size_t kFastDigits = 15;
constexpr std::int64_t kFastPower = 22;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double text_to_number(std::string_view text) {
  Scanner in(text);

  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.advance();
  }

  // Significant digits (leading zeros dropped) and the power of ten of the
  // first of them. The first kFastDigits are kept on the stack, with their
  // value as a whole number; a longer run goes on in a string.
  char head[kFastDigits];
  std::uint64_t mantissa = 0;
  std::size_t count = 0;
  std::string digits;
  bool any_digit = false;
  bool seen_point = false;
  std::int64_t integer_digits = 0;  // integer digits after the leading zeros
  std::int64_t leading_fraction_zeros =
      0;  // zeros after the point before the first significant digit
  for (;;) {
    const char c = in.peek();
    if (is_digit(c)) {
      any_digit = true;
      if (count == 0 && c == '0') {
        if (seen_point) ++leading_fraction_zeros;
      } else {
        if (count < kFastDigits) {
          head[count] = c;
          mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        } else {
          if (count == kFastDigits) digits.assign(head, kFastDigits);
          digits.push_back(c);
        }
        ++count;
        if (!seen_point) ++integer_digits;
      }
      in.advance();
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      in.advance();
    } else {
      break;
    }
  }
  if (!any_digit) return 0.0;

  std::int64_t exponent = 0;
  const char marker = in.peek();
  if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
    const std::size_t before_marker = in.mark();
    in.advance();
    bool exponent_negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      exponent_negative = in.peek() == '-';
      in.advance();
    }
    if (!is_digit(in.peek())) {
      in.reset(before_marker);  // no exponent after all: the number ends before the marker
    } else {
      while (is_digit(in.peek())) {
        if (exponent <= kExponentClip) exponent = exponent * 10 + (in.peek() - '0');
        in.advance();
      }
      if (exponent_negative) exponent = -exponent;
    }
  }

  if (count == 0) return 0.0;
  // Power of ten of the first significant digit.
  const std::int64_t first_power =
      (integer_digits > 0 ? integer_digits - 1 : -leading_fraction_zeros - 1) + exponent;

  // Few digits and a small power of ten: the whole number and the power are
  // both exact doubles, so one multiplication or division rounds the value
  // correctly, as the full conversion below would.
  if (count <= kFastDigits) {
    const std::int64_t scale = first_power - static_cast<std::int64_t>(count - 1);
    if (scale >= -kFastPower && scale <= kFastPower) {
      const double whole = static_cast<double>(mantissa);
      const double ten = kPowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
      const double value = scale < 0 ? whole / ten : whole * ten;
      return negative ? -value : value;
    }
    digits.assign(head, count);
  }

  // Trailing zeros of the significant digits carry no information.
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return 0.0;
  if (first_power > kOverflowPower) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (first_power < kUnderflowPower) return 0.0;

  // The digits as a whole number times a power of ten, "ddddE<power>", read
  // exactly and rounded to the nearest double. Short texts are put together
  // on the stack; long ones in a string.
  const std::int64_t power = first_power - static_cast<std::int64_t>(digits.size() - 1);
  char small[64];
  std::string large;
  char* begin = small;
  std::size_t capacity = sizeof small;
  constexpr std::size_t kExponentRoom = 24;  // 'e', a sign and 19 digits, with room to spare
  if (digits.size() + kExponentRoom > capacity) {
    large.resize(digits.size() + kExponentRoom);
    begin = large.data();
    capacity = large.size();
  }
  std::memcpy(begin, digits.data(), digits.size());
  char* cursor = begin + digits.size();
  *cursor++ = 'e';
  cursor = std::to_chars(cursor, begin + capacity, power).ptr;

  double value = 0;
  const auto [end, error] = std::from_chars(begin, cursor, value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    value = first_power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

}  // namespace mars
