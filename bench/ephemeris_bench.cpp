// One full computation, from the UT calendar fields and ET minus UT to every
// quantity of the disc: Julian date, day count, positions of Earth and Mars,
// the rotation values taken from the fixed data list, the physical ephemeris.

#include <benchmark/benchmark.h>

#include "classic/angle_constants.hpp"
#include "classic/fixed_data_list.hpp"
#include "classic/physical_ephemeris.hpp"
#include "classic/positions.hpp"
#include "time/julian_date.hpp"

namespace {

void BM_FullComputation(benchmark::State& bench) {
  mars::FixedDataList list;
  double minute = 0;
  for (auto _ : bench) {
    mars::ObservationTime t;
    t.year = 1990;
    t.month = 11;
    t.day = 27;
    t.hour = 0;
    t.minute = minute;  // a different instant each time, so nothing is folded away
    t.second = 0;
    minute = minute < 59 ? minute + 1 : 0;
    const mars::AngleConstants k = mars::set_angle_constants();
    t = mars::compute_julian_date(t);
    const double d = mars::compute_day_number(t, 57);
    const mars::EphemerisResult positions = mars::compute_positions(d, k);
    list.restore();
    const mars::RotationElements rotation = mars::read_rotation_elements(list);
    mars::EphemerisResult e = mars::compute_physical_ephemeris(d, positions, rotation, k);
    benchmark::DoNotOptimize(e);
  }
}

// The rotation values alone: three decimal texts converted when taken.
void BM_ReadRotationElements(benchmark::State& bench) {
  mars::FixedDataList list;
  for (auto _ : bench) {
    list.restore();
    mars::RotationElements rotation = mars::read_rotation_elements(list);
    benchmark::DoNotOptimize(rotation);
  }
}

}  // namespace

BENCHMARK(BM_FullComputation)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ReadRotationElements)->Unit(benchmark::kNanosecond);
