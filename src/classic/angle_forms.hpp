#pragma once
// The arctangent-based angle forms of the ephemeris, with their safe cases.
// Each equals the quotient formula wherever the quotient is defined and stays
// finite where a denominator is exactly zero.

namespace mars {

// atan(numerator / denominator) * scale, then + half_turn when the
// denominator is negative: the quadrant rule with the program's own half
// turn (pi in radians with scale 1, or 180 with scale degrees_per_radian).
// Result from minus a quarter turn to three quarter turns.
// At a denominator of exactly zero (either sign) the limit from the positive
// side is taken, atan2(numerator, +0) * scale: plus or minus a true quarter
// turn, or 0 when the numerator is 0 too.
double quadrant_arctangent(double numerator, double denominator, double scale, double half_turn);

// arcsin(s) in radians as atan(s / sqrt(1 - s*s)). Where 1 - s*s is not
// positive (|s| is 1, or a hair above 1 by rounding) gives plus or minus
// a true quarter turn by the sign of s, the arcsine of s clamped to [-1, 1].
double arcsine_via_arctangent(double s);

// arccos(u) in radians as atan(sqrt(1 - u*u) / u) for 0 < u <= 1. For u at
// or above 1 (alignment, or rounding) gives 0; for u <= 0, where the quotient
// form would leave the range of an arccosine, gives acos of u clamped to
// [-1, 0]: a quarter turn at 0, up to a half turn at -1.
double arccosine_via_arctangent(double u);

}  // namespace mars
