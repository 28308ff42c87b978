#include "precise/precise_model.hpp"

#include <cmath>

#include <erfa.h>
#include <erfam.h>

#include "precise/vsop87_series.hpp"

namespace mars {

struct PreciseModel::Cache {
  std::vector<std::unique_ptr<ChebyshevSegment>> earth;
  std::vector<std::unique_ptr<ChebyshevSegment>> mars;
  std::vector<std::unique_ptr<ChebyshevSegment>> nutation;
  int fitted = 0;
};

namespace {

int segment_index(double days) {
  const double i = std::floor((days - kModelFirstDay) / kModelSegmentDays);
  if (!(i >= 0)) {  // also NaN
    return 0;
  }
  if (i >= kModelSegmentCount) {
    return kModelSegmentCount - 1;
  }
  return static_cast<int>(i);
}

// The fit of one interval to `at(days)`, three values per instant.
template <typename Function>
ChebyshevSegment fit_interval(int index, Function at) {
  const double start = kModelFirstDay + kModelSegmentDays * index;
  const std::array<double, kChebyshevSize> nodes = chebyshev_nodes(start, kModelSegmentDays);
  std::array<std::array<double, 3>, kChebyshevSize> values{};
  for (int j = 0; j < kChebyshevSize; ++j) {
    values[j] = at(nodes[j]);
  }
  return fit_chebyshev(start, kModelSegmentDays, values);
}

template <typename Function>
const ChebyshevSegment& interval(std::vector<std::unique_ptr<ChebyshevSegment>>& segments,
                                 int& fitted, double days, Function at) {
  const int i = segment_index(days);
  if (!segments[i]) {
    segments[i] = std::make_unique<ChebyshevSegment>(fit_interval(i, at));
    ++fitted;
  }
  return *segments[i];
}

std::array<double, 3> earth_at(double days) { return vsop87_position(kVsop87Earth, days); }
std::array<double, 3> mars_at(double days) { return vsop87_position(kVsop87Mars, days); }
std::array<double, 3> nutation_at(double days) {
  double dpsi = 0;
  double deps = 0;
  eraNut00b(ERFA_DJ00, days, &dpsi, &deps);
  return {dpsi, deps, 0.0};
}

}  // namespace

PreciseModel::PreciseModel() : cache_(std::make_unique<Cache>()) {
  cache_->earth.resize(kModelSegmentCount);
  cache_->mars.resize(kModelSegmentCount);
  cache_->nutation.resize(kModelSegmentCount);
}

PreciseModel::~PreciseModel() = default;
PreciseModel::PreciseModel(PreciseModel&&) noexcept = default;
PreciseModel& PreciseModel::operator=(PreciseModel&&) noexcept = default;

StateVector PreciseModel::earth(double days) {
  return evaluate_chebyshev(interval(cache_->earth, cache_->fitted, days, earth_at), days);
}

StateVector PreciseModel::mars(double days) {
  return evaluate_chebyshev(interval(cache_->mars, cache_->fitted, days, mars_at), days);
}

Nutation PreciseModel::nutation(double days) {
  const StateVector n =
      evaluate_chebyshev(interval(cache_->nutation, cache_->fitted, days, nutation_at), days);
  return {n.position[0], n.position[1]};
}

int PreciseModel::fitted_segments() const { return cache_->fitted; }

}  // namespace mars
