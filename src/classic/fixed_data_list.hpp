#pragma once
// The seven rotation values of Mars, held as decimal texts and taken one at a
// time through a read position.

#include <cstddef>

namespace mars {

// The orientation of Mars: the north pole at J2000.0 with its rates, and the
// prime meridian at J2000.0 with the rotation rate and a secular rate.
struct RotationElements {
  double pole_ra_j2000 = 0;   // right ascension of the north pole at J2000.0, degrees
  double pole_ra_rate = 0;    // its change, degrees per Julian century
  double pole_dec_j2000 = 0;  // declination of the north pole at J2000.0, degrees
  double pole_dec_rate = 0;   // its change, degrees per Julian century
  double meridian_j2000 = 0;  // prime-meridian angle at J2000.0, degrees
  double rotation_rate = 0;   // rotation, degrees per day
  double meridian_rate = 0;   // secular change of the prime meridian, degrees per Julian century
};

// Three lines of decimal text, " 317.681, 0.678", " 52.886, 0.352" and
// " 176.655, 350.8919830, 0.62", read as one list of seven items split at the
// commas. Each item is converted to a double (text_to_number) when it is
// taken, not before. The read position starts at the first item.
class FixedDataList {
 public:
  FixedDataList();

  // The next item as a number; advances the read position by one.
  // Throws mars::ProgramError("Out of DATA") when all seven have been taken
  // (the position then stays at the end).
  double take();

  // Puts the read position back to the first item.
  void restore();

  // Items taken since the start or the last restore(), 0..7.
  std::size_t position() const;

 private:
  std::size_t position_ = 0;
};

// Takes seven items from `list`, in the order of the fields of
// RotationElements. Throws what take() throws; items taken before a failure
// stay taken.
RotationElements read_rotation_elements(FixedDataList& list);

}  // namespace mars
