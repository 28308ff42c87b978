#include "presentation/labels.hpp"

#include <utility>

#include "presentation/feature_names.hpp"

namespace mars {

std::string print_feature_label(Console& console, double central_meridian,
                                std::string feature_name) {
  console.set_cursor(19, 1);
  console.print_line("      PROMINENT FEATURE AT MERIDIAN: ");
  std::string name = feature_at_meridian(central_meridian, std::move(feature_name));
  console.set_cursor(19, 38);
  console.print_line(name);
  return name;
}

void print_pole_labels(Console& console) {
  console.set_cursor(3, 47);
  console.print_line("SOUTH \\/ POLE");
  console.set_cursor(18, 47);
  console.print_line("NORTH /\\ POLE");
}

}  // namespace mars
