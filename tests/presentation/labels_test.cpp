#include "presentation/labels.hpp"
#include "presentation/feature_names.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <string>

#include "doubles/memory_console.hpp"

namespace mars {
namespace {

constexpr const char* kMeridiani = "MERIDIANI SINUS";
constexpr const char* kMargaritifer = "MARGARITIFER SINUS AND NILIACUS LACUS";
constexpr const char* kSolis = "SOLIS LACUS AND THARSIS";
constexpr const char* kSerenum = "SERENUM MARE AND NIX OLYMPICA";
constexpr const char* kCimmerium = "CIMMERIUM MARE AND ELYSIUM";
constexpr const char* kHellas = "HELLAS AND SYRTIS MAJOR";

TEST(FeatureLabel, BandsAndTheirBoundaries) {
  const struct {
    double central_meridian;
    const char* name;
  } kCases[] = {
      {0, kMeridiani},    {19.99, kMeridiani},  {20, kMargaritifer},   {49.999, kMargaritifer},
      {50, kSolis},       {109.999, kSolis},    {110, kSerenum},       {159.999, kSerenum},
      {160, kCimmerium},  {171.12, kCimmerium}, {259.999, kCimmerium}, {260, kHellas},
      {319.999, kHellas}, {320, kMeridiani},    {359.999, kMeridiani}, {360, kMeridiani},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << std::setprecision(17) << "central meridian " << c.central_meridian);
    EXPECT_EQ(feature_at_meridian(c.central_meridian, "previous"), c.name);
  }
}

TEST(FeatureLabel, OutsideEveryBandThePreviousNameStays) {
  const double kOutside[] = {-0.001, 360.001, -200, 1e9, std::numeric_limits<double>::quiet_NaN()};
  for (double cm : kOutside) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << "central meridian " << cm);
    EXPECT_EQ(feature_at_meridian(cm, kHellas), kHellas);
    EXPECT_EQ(feature_at_meridian(cm, ""), "");
  }
}

TEST(FeatureLabel, PrintsRowNineteenAndReturnsTheKeptName) {
  MemoryConsole console;
  std::string name = print_feature_label(console, 69.3, "");
  EXPECT_EQ(name, kSolis);
  EXPECT_EQ(console.row_text(19), "      PROMINENT FEATURE AT MERIDIAN: SOLIS LACUS AND THARSIS");
  EXPECT_EQ(console.screen().cell(19, 38).character, 'S');

  // A first pass outside every band prints the prefix alone.
  MemoryConsole first;
  EXPECT_EQ(print_feature_label(first, 400, ""), "");
  EXPECT_EQ(first.row_text(19), "      PROMINENT FEATURE AT MERIDIAN:");
  // A later one prints the name kept from the pass before.
  MemoryConsole later;
  EXPECT_EQ(print_feature_label(later, -5, name), kSolis);
  EXPECT_EQ(later.row_text(19), "      PROMINENT FEATURE AT MERIDIAN: SOLIS LACUS AND THARSIS");
}

TEST(PoleLabels, SouthAboveAndNorthBelowTheDisc) {
  MemoryConsole console;
  print_pole_labels(console);
  EXPECT_EQ(console.row_text(3), std::string(46, ' ') + "SOUTH \\/ POLE");
  EXPECT_EQ(console.row_text(18), std::string(46, ' ') + "NORTH /\\ POLE");
  // The arrows stand in columns 53 and 54, over the disc centre x = 424.
  EXPECT_EQ(console.screen().cell(3, 53).character, '\\');
  EXPECT_EQ(console.screen().cell(3, 54).character, '/');
  EXPECT_EQ(console.screen().cell(18, 53).character, '/');
  EXPECT_EQ(console.screen().cell(18, 54).character, '\\');
  EXPECT_FALSE(console.screen().cell(3, 46).has_character);
}

}  // namespace
}  // namespace mars
