#pragma once
// The truncated VSOP87B series of the Earth and of Mars, as data. The table
// itself (vsop87_tables.cpp) is written by tools/vsop87/generate.mjs; its
// header names the source of the coefficients and states the truncation with
// its measured cost.

namespace mars {

// One term A cos(B + C tau): A in radians (L, B) or au (R), B in radians,
// C in radians per Julian millennium.
struct Vsop87Term {
  double amplitude;
  double phase;
  double frequency;
};

// The terms multiplied by one power of tau.
struct Vsop87Series {
  const Vsop87Term* terms;
  int count;
};

// One coordinate: sum over alpha < power_count of tau^alpha * series[alpha].
struct Vsop87Coordinate {
  int power_count;
  Vsop87Series powers[6];
};

// Heliocentric ecliptic longitude, latitude and radius, ecliptic and equinox J2000.
struct Vsop87Body {
  Vsop87Coordinate longitude;
  Vsop87Coordinate latitude;
  Vsop87Coordinate radius;
};

extern const Vsop87Body kVsop87Earth;
extern const Vsop87Body kVsop87Mars;

}  // namespace mars
