#include "classic/fixed_data_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/program_error.hpp"

namespace mars {
namespace {

// The seven texts become the doubles nearest to their decimals (not
// single-precision values), in the order of the list.
TEST(FixedDataList, TakesTheSevenValuesInOrder) {
  FixedDataList list;
  const double kExpected[] = {317.681, 0.678, 52.886, 0.352, 176.655, 350.8919830, 0.62};
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.position(), i);
    EXPECT_EQ(list.take(), kExpected[i]);
  }
  EXPECT_EQ(list.position(), 7u);
}

TEST(FixedDataList, PastTheEndIsOutOfData) {
  FixedDataList list;
  for (int i = 0; i < 7; ++i) list.take();
  try {
    list.take();
    FAIL() << "an eighth value was taken";
  } catch (const ProgramError& e) {
    EXPECT_EQ(std::string(e.what()), "Out of DATA");
  }
  EXPECT_EQ(list.position(), 7u);
}

TEST(FixedDataList, RestorePutsTheReadPositionBack) {
  FixedDataList list;
  list.take();
  list.take();
  list.restore();
  EXPECT_EQ(list.position(), 0u);
  EXPECT_EQ(list.take(), 317.681);
}

TEST(ReadRotationElements, FillsEveryFieldInOrder) {
  FixedDataList list;
  const RotationElements e = read_rotation_elements(list);
  EXPECT_EQ(e.pole_ra_j2000, 317.681);
  EXPECT_EQ(e.pole_ra_rate, 0.678);
  EXPECT_EQ(e.pole_dec_j2000, 52.886);
  EXPECT_EQ(e.pole_dec_rate, 0.352);
  EXPECT_EQ(e.meridian_j2000, 176.655);
  EXPECT_EQ(e.rotation_rate, 350.891983);
  EXPECT_EQ(e.meridian_rate, 0.62);
  EXPECT_EQ(list.position(), 7u);
}

// A second computation without putting the read position back fails at its
// first value; after restore() it gets the same seven values again.
TEST(ReadRotationElements, SecondPassNeedsRestore) {
  FixedDataList list;
  const RotationElements first = read_rotation_elements(list);
  EXPECT_THROW(read_rotation_elements(list), ProgramError);
  list.restore();
  const RotationElements again = read_rotation_elements(list);
  EXPECT_EQ(again.pole_ra_j2000, first.pole_ra_j2000);
  EXPECT_EQ(again.meridian_rate, first.meridian_rate);
}

}  // namespace
}  // namespace mars
