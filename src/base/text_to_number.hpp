#pragma once
// Conversion of a typed or stored text to a number, as the console reads it.

#include <string_view>

namespace mars {

// Returns the number at the start of `text`.
//
// Spaces, tabs, CR and LF are ignored wherever they stand, even between the
// digits. What remains is read as: an optional sign ("+" or "-"), digits with
// at most one decimal point, and an optional exponent: a marker E, e, D or d,
// an optional sign and at least one digit. Reading stops at the first
// character that cannot continue the number; the rest of the text is ignored.
// An exponent marker not followed by a digit (after its optional sign) ends
// the number before the marker: "1.5E" and "1.5E+x" give 1.5.
//
// The result is the double nearest to the decimal value collected (round to
// nearest, ties to even). A text without a digit before the exponent gives 0
// ("", "-", ".", "E5", "abc"). A magnitude too large for a double gives plus
// or minus infinity; one too small gives zero. Every zero result is +0.0
// ("-0" and "-1E-999" included), so a zero never prints with a sign.
// Never throws.
double text_to_number(std::string_view text);

}  // namespace mars
