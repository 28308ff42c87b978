#include "classic/fixed_data_list.hpp"

#include <array>
#include <string_view>

#include "base/program_error.hpp"
#include "base/text_to_number.hpp"

namespace mars {
namespace {

// The rotation of Mars as decimal texts: pole right ascension and its rate,
// pole declination and its rate, prime meridian, rotation rate and the
// secular rate of the meridian.
constexpr std::array<std::string_view, 3> kLines = {
    " 317.681, 0.678",
    " 52.886, 0.352",
    " 176.655, 350.8919830, 0.62",
};

// The items of the list formed by splitting every line at its commas, in
// order; split once, when the program is compiled. An item stays text until
// it is taken.
constexpr std::size_t kItemCount = 7;

constexpr std::array<std::string_view, kItemCount> split_items() {
  std::array<std::string_view, kItemCount> items{};
  std::size_t count = 0;
  for (std::string_view line : kLines) {
    for (;;) {
      const std::size_t comma = line.find(',');
      items[count++] = line.substr(0, comma);
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
  }
  return items;
}

constexpr std::array<std::string_view, kItemCount> kItems = split_items();

}  // namespace

FixedDataList::FixedDataList() = default;

double FixedDataList::take() {
  if (position_ >= kItems.size()) throw ProgramError("Out of DATA");
  return text_to_number(kItems[position_++]);
}

void FixedDataList::restore() { position_ = 0; }

std::size_t FixedDataList::position() const { return position_; }

RotationElements read_rotation_elements(FixedDataList& list) {
  RotationElements e;
  e.pole_ra_j2000 = list.take();
  e.pole_ra_rate = list.take();
  e.pole_dec_j2000 = list.take();
  e.pole_dec_rate = list.take();
  e.meridian_j2000 = list.take();
  e.rotation_rate = list.take();
  e.meridian_rate = list.take();
  return e;
}

}  // namespace mars
