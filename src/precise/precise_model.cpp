#include "precise/precise_model.hpp"

#include <cmath>

#include "precise/vsop87_series.hpp"

namespace mars {

struct PreciseModel::Cache {
  std::vector<std::unique_ptr<ChebyshevSegment>> earth;
  std::vector<std::unique_ptr<ChebyshevSegment>> mars;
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

ChebyshevSegment fit_body(const Vsop87Body& body, int index) {
  const double start = kModelFirstDay + kModelSegmentDays * index;
  const std::array<double, kChebyshevSize> nodes = chebyshev_nodes(start, kModelSegmentDays);
  std::array<std::array<double, 3>, kChebyshevSize> positions{};
  for (int j = 0; j < kChebyshevSize; ++j) {
    positions[j] = vsop87_position(body, nodes[j]);
  }
  return fit_chebyshev(start, kModelSegmentDays, positions);
}

StateVector state(std::vector<std::unique_ptr<ChebyshevSegment>>& segments, int& fitted,
                  const Vsop87Body& body, double days) {
  const int i = segment_index(days);
  if (!segments[i]) {
    segments[i] = std::make_unique<ChebyshevSegment>(fit_body(body, i));
    ++fitted;
  }
  return evaluate_chebyshev(*segments[i], days);
}

}  // namespace

PreciseModel::PreciseModel() : cache_(std::make_unique<Cache>()) {
  cache_->earth.resize(kModelSegmentCount);
  cache_->mars.resize(kModelSegmentCount);
}

PreciseModel::~PreciseModel() = default;
PreciseModel::PreciseModel(PreciseModel&&) noexcept = default;
PreciseModel& PreciseModel::operator=(PreciseModel&&) noexcept = default;

StateVector PreciseModel::earth(double days) {
  return state(cache_->earth, cache_->fitted, kVsop87Earth, days);
}

StateVector PreciseModel::mars(double days) {
  return state(cache_->mars, cache_->fitted, kVsop87Mars, days);
}

int PreciseModel::fitted_segments() const { return cache_->fitted; }

}  // namespace mars
