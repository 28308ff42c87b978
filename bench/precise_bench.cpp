// One row of the precise model, from UT and TT - UT to every quantity of
// mars-table: warm (its intervals already fitted, as in a table of many rows)
// and cold (a new model, so both bodies' intervals are fitted first).

#include <benchmark/benchmark.h>

#include <optional>

#include "precise/horizontal_place.hpp"
#include "precise/precise_ephemeris.hpp"

namespace {

// Rows one minute apart from the 2003 opposition on, 1000 of them (under a
// day): all in the same fitted intervals after the first pass.
void BM_PreciseRowWarm(benchmark::State& bench) {
  mars::PreciseModel model;
  int minute = 0;
  for (auto _ : bench) {
    std::optional<mars::PreciseEphemeris> e =
        mars::compute_precise_ephemeris(model, 2452878.5, 0.3 + minute / 1440.0, 64.2);
    benchmark::DoNotOptimize(e);
    minute = minute < 999 ? minute + 1 : 0;
  }
}

// Rows 41 days apart over 1900-2100 after every interval has been fitted:
// the polynomials of a different interval each time, out of the caches.
void BM_PreciseRowWarmSpread(benchmark::State& bench) {
  mars::PreciseModel model;
  for (double d = 0; d < 73414; d += 1.0) {
    benchmark::DoNotOptimize(mars::compute_precise_ephemeris(model, 2415020.5 + d, 0.5, 30.0));
  }
  double d = 0;
  for (auto _ : bench) {
    std::optional<mars::PreciseEphemeris> e =
        mars::compute_precise_ephemeris(model, 2415020.5 + d, 0.37, 30.0);
    benchmark::DoNotOptimize(e);
    d = d + 41 < 73414 ? d + 41 : d + 41 - 73414;
  }
}

// A new model for every row: the row fits an interval of the Earth and one or
// two of Mars (14 evaluations of the series each) before it is computed.
void BM_PreciseRowCold(benchmark::State& bench) {
  int day = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    std::optional<mars::PreciseModel> model;
    model.emplace();
    bench.ResumeTiming();
    std::optional<mars::PreciseEphemeris> e =
        mars::compute_precise_ephemeris(*model, 2452000.5 + day, 0.3, 64.2);
    benchmark::DoNotOptimize(e);
    day = (day + 17) % 3000;
    bench.PauseTiming();
    model.reset();
    bench.ResumeTiming();
  }
}

// Altitude and azimuth of a computed row (mars-table --site).
void BM_HorizontalPlace(benchmark::State& bench) {
  mars::PreciseModel model;
  const mars::PreciseEphemeris e = *mars::compute_precise_ephemeris(model, 2452878.5, 0.3, 64.2);
  const mars::ObserverSite site{48.85, 2.35, 35.0};
  for (auto _ : bench) {
    std::optional<mars::HorizontalPlace> h =
        mars::compute_horizontal_place(e.apparent, site, 2452878.5, 0.3);
    benchmark::DoNotOptimize(h);
  }
}

}  // namespace

BENCHMARK(BM_PreciseRowWarm);
BENCHMARK(BM_PreciseRowWarmSpread);
BENCHMARK(BM_PreciseRowCold);
BENCHMARK(BM_HorizontalPlace);
