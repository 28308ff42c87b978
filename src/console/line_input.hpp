#pragma once
// The rules by which a typed line becomes the answer to a question. Pure
// functions: the front ends read the line, these decide what it means.
//
// "Blank" below means a space or a tab.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mars {

// The longest line the keyboard takes; longer script lines are cut to it.
inline constexpr std::size_t kMaxLineLength = 255;

// The answer to a text question, or nothing when the line must be typed again
// ("Redo from start").
//
// Leading blanks are dropped. A line that then begins with a double quote
// gives the characters after it up to the next double quote, or to the end
// of the line when there is none (kept as they are, commas and blanks
// included); after a closing quote only blanks may follow. Any other line
// gives all of it with trailing spaces dropped (a trailing tab is kept, as
// typed), and must not hold a comma. An empty or all-blank line gives the
// empty text.
std::optional<std::string> parse_text_answer(std::string_view line);

// The answer to a question for `count` numbers (count >= 1), or nothing when
// the line must be typed again.
//
// The line is split at every comma into fields; there must be exactly
// `count` of them. A field of blanks only (or empty) gives 0. Any other field
// must be blanks, one number, blanks: an optional sign, digits with at most
// one decimal point (at least one digit), and an optional exponent (E, e, D
// or d, an optional sign, at least one digit), with no blank inside. Its
// value is text_to_number of the field. A double quote is not part of a
// number, so a quoted field asks again.
std::optional<std::vector<double>> parse_number_answer(std::string_view line, std::size_t count);

// True when `field` is blanks, one number as above, blanks.
bool is_single_number(std::string_view field);

}  // namespace mars
